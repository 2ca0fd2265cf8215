import QtQuick
import "qrc:/TestHarness"
import "qrc:/Forms/Misc/md5.js" as MD5

CorvaluxTestCase {
    name: "Md5"

    function test_rfc1321Suite_data() {
        return [
            { tag: "empty", text: "", digest: "D41D8CD98F00B204E9800998ECF8427E" },
            { tag: "a", text: "a", digest: "0CC175B9C0F1B6A831C399E269772661" },
            { tag: "abc", text: "abc", digest: "900150983CD24FB0D6963F7D28E17F72" },
            { tag: "message digest", text: "message digest",
              digest: "F96B697D7CB7938D525A2F31AAF161D0" },
            { tag: "alphabet", text: "abcdefghijklmnopqrstuvwxyz",
              digest: "C3FCD3D76192E4007DFB496CCA67E13B" },
            { tag: "alphanumeric",
              text: "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
              digest: "D174AB98D277D9F5A5611C2C9F419D9F" },
            { tag: "digits",
              text: "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
              digest: "57EDF4A22BE3C955AC49DA2E2107B67A" },
            // One byte per character: the low byte of each UTF-16 unit.
            { tag: "e acute is byte E9", text: "\u00e9",
              digest: "3406877694691DDD1DFB0ACA54681407" },
            { tag: "L stroke is byte 41", text: "\u0141",
              digest: "7FC56270E7A70FA81A5935B72EACBE29" }
        ];
    }

    function test_rfc1321Suite(data) {
        compare(MD5.md5(data.text), data.digest);
    }

    // Every length around the block boundaries (55, 56, 63, 64, 119, 120…).
    function test_asciiLengthsMatchQtMd5() {
        const alphabet = "The quick brown fox jumps over the lazy dog 0123456789!";
        let text = "";
        for (let length = 0; length <= 130; ++length) {
            compare(MD5.md5(text), Qt.md5(text).toUpperCase(), "length " + length);
            text += alphabet.charAt(length % alphabet.length);
        }
    }

    function test_highBytesShareADigest() {
        compare(MD5.md5("pa\u0173s"), MD5.md5("pa\u0073s"));
        verify(MD5.md5("pas") !== MD5.md5("pa\u00e9"));
    }
}
