"""The linked Windows executable: its subsystem, imports and resources, read
with pefile.

Usage: executable_windows_test.py PATH-TO-QUORVANE.EXE
"""
import os
import struct
import sys
import unittest

import pefile

PROGRAM = None
RT_ICON = pefile.RESOURCE_TYPE["RT_ICON"]
RT_GROUP_ICON = pefile.RESOURCE_TYPE["RT_GROUP_ICON"]
ENGLISH_US = 0x0409
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "bcrypt.dll", "advapi32.dll", "user32.dll"}


class Executable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(PROGRAM)

    def test_is_a_64_bit_console_program(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"])
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"])

    def test_imports_only_system_dlls(self):
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertIn("bcrypt.dll", imported)
        self.assertLessEqual(imported, SYSTEM_DLLS, "a DLL that a bare Windows lacks")

    def test_only_resource_is_the_icon_group_a(self):
        types = {entry.id: entry for entry in self.pe.DIRECTORY_ENTRY_RESOURCE.entries}
        self.assertEqual(set(types), {RT_ICON, RT_GROUP_ICON}, "no version block, no manifest, nothing else")

        groups = types[RT_GROUP_ICON].directory.entries
        self.assertEqual([str(group.name) for group in groups], ["A"])
        languages = groups[0].directory.entries
        self.assertEqual([language.id for language in languages], [ENGLISH_US])
        group = self.read(languages[0])
        reserved, kind, count = struct.unpack_from("<HHH", group)
        self.assertEqual((reserved, kind, count), (0, 1, 1), "one icon image")
        width, height, colours, _, planes, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6)
        self.assertEqual((width, height, bits), (32, 32, 32))

        icons = types[RT_ICON].directory.entries
        self.assertEqual([icon.id for icon in icons], [icon_id])
        image = self.read(icons[0].directory.entries[0])
        self.assertEqual(icons[0].directory.entries[0].id, ENGLISH_US)
        self.assertEqual(len(image), size)
        header_size, bitmap_width, bitmap_height, _, bitmap_bits = struct.unpack_from("<IiiHH", image)
        # A bitmap icon: its height counts the colour and mask halves.
        self.assertEqual((header_size, bitmap_width, bitmap_height, bitmap_bits), (40, 32, 64, 32))
        pixels = image[40:40 + 32 * 32 * 4]
        alphas = pixels[3::4]
        self.assertTrue(any(a == 0 for a in alphas) and any(a == 255 for a in alphas), "no alpha channel")

    def read(self, entry):
        data = entry.data.struct
        return self.pe.get_data(data.OffsetToData, data.Size)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
