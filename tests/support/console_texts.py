"""What the program writes, as a person reads it, for the end-to-end tests
(the benchmark has its own): the texts (Python's own codecs give their
bytes in each encoding) and the alphabet of each menu choice."""

TEXTS = {
    "banner": "Quorvane2.0",
    "heading": "更新说明:",
    "note": '本次更新采取了网友"wexomiru"的意见,简化了代码。',
    "menu": "1.纯数字  2.纯英文  3.混合模式  4.退出 请选择：",
    "length": "请输入密码位数：",
    "caption": "您的密码是：",
    "pause": "请按任意键继续. . .",
}

DIGITS = "0123456789"
LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
ALPHABETS = {1: DIGITS, 2: LETTERS, 3: DIGITS + LETTERS}
