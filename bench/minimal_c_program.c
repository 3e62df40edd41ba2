/* The floor of a one-password run: a C process that takes 16 bytes from
 * the kernel and writes 17 (16 characters and a newline), with nothing
 * else to load or set up. The characters are for show: a byte modulo 62 is
 * not uniform, and nothing reads them. */
#include <sys/random.h>
#include <unistd.h>

int main(void)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[16];
    char line[17];
    if (getrandom(bytes, sizeof bytes, 0) != (ssize_t)sizeof bytes) return 1;
    for (unsigned i = 0; i < sizeof bytes; ++i) line[i] = alphabet[bytes[i] % (sizeof alphabet - 1)];
    line[16] = '\n';
    return write(1, line, sizeof line) == (ssize_t)sizeof line ? 0 : 1;
}
