.pragma library

// MD5 (RFC 1321) of a text taken one byte per character: the low eight bits
// of each UTF-16 code unit. The digest is written as 32 upper-case
// hexadecimal digits, the form in which the access password is stored.

var shifts = [7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
              5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
              4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
              6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21];

var sines = (function () {
    var table = [];
    for (var i = 0; i < 64; ++i)
        table.push(Math.floor(Math.abs(Math.sin(i + 1)) * 4294967296) >>> 0);
    return table;
})();

function hexOfWord(word) {
    var digits = "0123456789ABCDEF";
    var text = "";
    // Little-endian: the low byte first.
    for (var i = 0; i < 4; ++i) {
        var byte = (word >>> (8 * i)) & 0xff;
        text += digits.charAt(byte >>> 4) + digits.charAt(byte & 0x0f);
    }
    return text;
}

function md5(text) {
    var length = text.length;
    var bytes = [];
    for (var i = 0; i < length; ++i)
        bytes.push(text.charCodeAt(i) & 0xff);
    bytes.push(0x80);
    while (bytes.length % 64 !== 56)
        bytes.push(0);
    // The message length in bits, 64 bits little-endian.
    var bits = length * 8;
    var low = bits >>> 0;
    var high = Math.floor(bits / 4294967296) >>> 0;
    for (i = 0; i < 4; ++i)
        bytes.push((low >>> (8 * i)) & 0xff);
    for (i = 0; i < 4; ++i)
        bytes.push((high >>> (8 * i)) & 0xff);

    var a0 = 0x67452301, b0 = 0xefcdab89, c0 = 0x98badcfe, d0 = 0x10325476;
    var words = new Array(16);
    for (var block = 0; block < bytes.length; block += 64) {
        for (var w = 0; w < 16; ++w) {
            var at = block + 4 * w;
            words[w] = (bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16
                        | bytes[at + 3] << 24) >>> 0;
        }
        var a = a0, b = b0, c = c0, d = d0;
        for (var step = 0; step < 64; ++step) {
            var f, g;
            if (step < 16) {
                f = (b & c) | (~b & d);
                g = step;
            } else if (step < 32) {
                f = (d & b) | (~d & c);
                g = (5 * step + 1) % 16;
            } else if (step < 48) {
                f = b ^ c ^ d;
                g = (3 * step + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * step) % 16;
            }
            var sum = (a + f + sines[step] + words[g]) >>> 0;
            a = d;
            d = c;
            c = b;
            b = (b + ((sum << shifts[step]) | (sum >>> (32 - shifts[step])))) >>> 0;
        }
        a0 = (a0 + a) >>> 0;
        b0 = (b0 + b) >>> 0;
        c0 = (c0 + c) >>> 0;
        d0 = (d0 + d) >>> 0;
    }
    return hexOfWord(a0) + hexOfWord(b0) + hexOfWord(c0) + hexOfWord(d0);
}
