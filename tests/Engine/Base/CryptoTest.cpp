// Crypto primitives against published test vectors, plus the failure cases.
#include "Engine/Base/Crypto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace Engine::Crypto;

namespace {

std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(Crypto, Md5Rfc1321Suite) {
    struct Case {
        const char* input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5Hex(c.input), c.digest) << '"' << c.input << '"';
    // Embedded NUL bytes are part of the input.
    EXPECT_NE(Md5Hex(std::string_view("a\0b", 3)), Md5Hex("a"));
}

TEST(Crypto, Pbkdf2HmacSha1Rfc6070) {
    struct Case {
        std::string password;
        std::string salt;
        int iterations;
        const char* derived;
    };
    const Case cases[] = {
        {"password", "salt", 1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 2, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"password", "salt", 4096, "4b007901b765489abead49d926f721d065a429c1"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
        // (The 16,777,216-iteration vector is left out: it takes seconds.)
    };
    for (const auto& c : cases) {
        const size_t length = std::string_view(c.derived).size() / 2;
        EXPECT_EQ(HexLower(Pbkdf2HmacSha1(c.password, AsBytes(c.salt), c.iterations, length)), c.derived)
            << c.password << " / " << c.iterations;
    }
    // A longer output continues the same stream (the protected store takes key and IV from one run).
    const auto key48 = Pbkdf2HmacSha1("password", AsBytes("salt"), 1, 48);
    ASSERT_EQ(key48.size(), 48u);
    EXPECT_EQ(HexLower(std::span(key48).first(20)), "0c60c80f961f0e71f3a9b524af6012062fe037a6");
    // Invalid arguments give nothing.
    EXPECT_TRUE(Pbkdf2HmacSha1("password", AsBytes("salt"), 0, 20).empty());
    EXPECT_TRUE(Pbkdf2HmacSha1("password", AsBytes("salt"), 1, 0).empty());
    // Empty password and salt are allowed.
    EXPECT_EQ(Pbkdf2HmacSha1("", {}, 1, 16).size(), 16u);
}

TEST(Crypto, Aes256CbcNistSp800_38A) {
    // NIST SP 800-38A F.2.5 CBC-AES256.Encrypt (four blocks, no padding in the vector).
    const auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const auto plain = FromHex("6bc1bee22e409f96e93d7e117393172a"
                               "ae2d8a571e03ac9c9eb76fac45af8e51"
                               "30c81c46a35ce411e5fbc1191a0a52ef"
                               "f69f2445df4f9b17ad2b417be66c3710");
    const std::string expected = "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                                 "9cfc4e967edb808d679f777bc6702c7d"
                                 "39f23369a9d9bacfa530e26304231461"
                                 "b2eb05e2c39be9fcda6c19078c6a9d1b";
    const auto cipher = Aes256CbcEncrypt(plain, key, iv);
    ASSERT_TRUE(cipher.has_value());
    // PKCS#7 appends one whole block of padding to a block-aligned input; the first four match NIST.
    ASSERT_EQ(cipher->size(), 80u);
    EXPECT_EQ(HexLower(std::span(*cipher).first(64)), expected);
    const auto back = Aes256CbcDecrypt(*cipher, key, iv);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, plain);
}

TEST(Crypto, Aes256CbcRoundTripAndSizes) {
    const auto key = Pbkdf2HmacSha1("key pass phrase", AsBytes("saltsalt"), 1000, 48);
    const std::span<const uint8_t> k(key.data(), 32), iv(key.data() + 32, 16);
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u, 4096u}) {
        std::vector<uint8_t> plain(n);
        for (size_t i = 0; i < n; ++i)
            plain[i] = static_cast<uint8_t>(i * 31 + 7);
        const auto cipher = Aes256CbcEncrypt(plain, k, iv);
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(cipher->size(), (n / 16 + 1) * 16) << n;
        const auto back = Aes256CbcDecrypt(*cipher, k, iv);
        ASSERT_TRUE(back.has_value()) << n;
        EXPECT_EQ(*back, plain) << n;
    }
    // Wrong key or IV sizes.
    const auto plain = Bytes("hello");
    EXPECT_FALSE(Aes256CbcEncrypt(plain, std::span(key).first(16), iv));
    EXPECT_FALSE(Aes256CbcEncrypt(plain, k, std::span(key).first(8)));
    const auto cipher = *Aes256CbcEncrypt(plain, k, iv);
    EXPECT_FALSE(Aes256CbcDecrypt(cipher, std::span(key).first(31), iv));
    // Not a whole number of blocks, or nothing at all.
    EXPECT_FALSE(Aes256CbcDecrypt(std::span(cipher).first(15), k, iv));
    EXPECT_FALSE(Aes256CbcDecrypt({}, k, iv));
}

TEST(Crypto, DecryptWithWrongKeyFailsCleanly) {
    const auto key = Pbkdf2HmacSha1("right", AsBytes("saltsalt"), 1000, 32);
    const auto wrong = Pbkdf2HmacSha1("wrong", AsBytes("saltsalt"), 1000, 32);
    const auto iv = Pbkdf2HmacSha1("iv", AsBytes("saltsalt"), 1000, 16);
    const std::string message = "The level is 12 and the score is 3400.";
    const auto cipher = Aes256CbcEncrypt(AsBytes(message), key, iv);
    ASSERT_TRUE(cipher.has_value());
    EXPECT_FALSE(Aes256CbcDecrypt(*cipher, wrong, iv).has_value());
    // An altered last block breaks the padding too.
    auto altered = *cipher;
    altered.back() ^= 0x5A;
    const auto result = Aes256CbcDecrypt(altered, key, iv);
    EXPECT_TRUE(!result || ToString(*result) != message);
    // Over many wrong keys, failures are reported as nullopt, never as a crash, and no wrong key
    // returns the message.
    int rejected = 0;
    for (int i = 0; i < 200; ++i) {
        const auto k = Pbkdf2HmacSha1("wrong" + std::to_string(i), AsBytes("saltsalt"), 1, 32);
        const auto r = Aes256CbcDecrypt(*cipher, k, iv);
        rejected += !r.has_value();
        if (r) {
            EXPECT_NE(ToString(*r), message);
        }
    }
    EXPECT_GT(rejected, 150); // about 255 in 256 are caught by the padding check
}

// The PKCS#7 check on decryption: the last byte n (1..16) says how many bytes are padding, and all n
// must equal n. A two-block cipher text is made whose second block decrypts to a chosen tail: the
// first two blocks of the encryption of that plain text (the third is the encryption's own padding).
TEST(Crypto, DecryptChecksEveryPaddingByte) {
    const auto key = Pbkdf2HmacSha1("padding", AsBytes("saltsalt"), 1, 48);
    const std::span<const uint8_t> k(key.data(), 32), iv(key.data() + 32, 16);
    struct Case {
        const char* name;
        std::vector<uint8_t> tail; // the end of the second block; the rest of the plain text is 0xAA
        std::optional<size_t> kept;
    };
    const Case cases[] = {
        {"one byte", {0x01}, 31},
        {"three bytes", {0x03, 0x03, 0x03}, 29},
        {"more equal bytes than needed", {0x03, 0x03, 0x03, 0x03}, 29},
        {"a whole block", std::vector<uint8_t>(16, 0x10), 16},
        {"zero", {0x00}, std::nullopt},
        {"longer than a block", {0x11}, std::nullopt},
        {"one byte differs", {0x02, 0x03, 0x03}, std::nullopt},
        {"the block's first byte differs",
         [] {
             std::vector<uint8_t> t(16, 0x10);
             t[0] = 0x0F;
             return t;
         }(),
         std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> plain(32, 0xAA);
        std::copy(c.tail.begin(), c.tail.end(), plain.end() - static_cast<std::ptrdiff_t>(c.tail.size()));
        const auto cipher = Aes256CbcEncrypt(plain, k, iv);
        ASSERT_TRUE(cipher.has_value()) << c.name;
        const auto back = Aes256CbcDecrypt(std::span(*cipher).first(32), k, iv);
        ASSERT_EQ(back.has_value(), c.kept.has_value()) << c.name;
        if (back) {
            EXPECT_EQ(*back, std::vector<uint8_t>(plain.begin(),
                                                  plain.begin() + static_cast<std::ptrdiff_t>(*c.kept)))
                << c.name;
        }
    }
}

// Every length's tail (one, two or no padding characters) and every byte value, through both ways.
TEST(Crypto, Base64RoundTripsEveryLengthAndByte) {
    std::vector<uint8_t> bytes;
    for (size_t n = 0; n <= 300; ++n) {
        const std::string text = Base64Encode(bytes);
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4) << n;
        const auto back = Base64Decode(text);
        ASSERT_TRUE(back.has_value()) << n;
        EXPECT_EQ(*back, bytes) << n;
        bytes.push_back(static_cast<uint8_t>(n * 167 + 13));
    }
}

TEST(Crypto, Base64Rfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
        const auto decoded = Base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(ToString(*decoded), plain);
    }
    // Every byte value and the '+' and '/' characters.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    const std::string text = Base64Encode(all);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(Base64Decode(text), all);
    EXPECT_EQ(Base64Encode(Bytes(std::string("\xfb\xff", 2))), "+/8=");
}

TEST(Crypto, Base64RejectsInvalidInput) {
    const std::string invalid[] = {
        "Z",                     // length not a multiple of 4
        "Zg",                    //
        "Zg=",                   //
        "Zm9vY",                 //
        "Zg===",                 //
        "====",                  // padding only
        "Z===",                  // three padding characters
        "Zm9v====",              // a whole quad of padding
        "=Zg=",                  // padding at the start
        "Zm=v",                  // padding in the middle
        "Zg==Zg==",              // padding before the end
        "Zm9-",                  // URL-safe alphabet is not standard Base64
        "Zm9_",                  //
        "Zm9v\vYmFy",            // whitespace beyond spaces, tabs and line breaks
        "Zm9\nv\nY",             // still a length not a multiple of 4 once the breaks are dropped
        "Zm9.",                  // not in the alphabet
        "Zm9*",                  //
        std::string("Zm\0v", 4), // NUL byte
        "\xc3\xa9\xc3\xa9",      // non-ASCII
        "Zh==",                  // non-canonical: unused bits set
        "Zm9=",                  //
        "AB==",                  //
    };
    for (const auto& text : invalid)
        EXPECT_FALSE(Base64Decode(text).has_value()) << '"' << text << '"';
    // The empty text is valid and empty.
    ASSERT_TRUE(Base64Decode("").has_value());
    EXPECT_TRUE(Base64Decode("")->empty());
}

TEST(Crypto, Base64SkipsSpacesTabsAndLineBreaksWhenReading) {
    // Android's default encoder breaks lines every 76 characters and ends with a line break.
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    const std::string plain = Base64Encode(bytes);
    EXPECT_EQ(plain.find_first_of(" \t\r\n"), std::string::npos); // written without
    const std::string broken = plain.substr(0, 76) + "\n" + plain.substr(76) + "\n";
    std::string spaced(" ");
    spaced.append(plain, 0, 4).append("\r\n\t").append(plain, 4).append(" ");
    for (const std::string& text : {broken, spaced})
        EXPECT_EQ(Base64Decode(text), bytes) << text;
    EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), Bytes("foobar"));
    EXPECT_EQ(Base64Decode(" \n"), std::vector<uint8_t>{});
}

TEST(Crypto, Utf8Validation) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain ASCII", true},
        {std::string("a\0b", 3), true},
        {"h\xc3\xa9llo", true},      // U+00E9
        {"\xe2\x82\xac", true},      // U+20AC
        {"\xf0\x9d\x84\x9e", true},  // U+1D11E
        {"\xed\x9f\xbf", true},      // U+D7FF, just below the surrogates
        {"\xee\x80\x80", true},      // U+E000, just above them
        {"\xef\xbf\xbf", true},      // U+FFFF
        {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF, the last code point
        {"\x80", false},             // stray continuation byte
        {"\xbf", false},             //
        {"\xc0\x80", false},         // overlong NUL
        {"\xc1\xbf", false},         // overlong
        {"\xe0\x80\x80", false},     // overlong 3-byte
        {"\xe0\x9f\xbf", false},     //
        {"\xf0\x80\x80\x80", false}, // overlong 4-byte
        {"\xf0\x8f\xbf\xbf", false}, //
        {"\xed\xa0\x80", false},     // surrogate U+D800
        {"\xed\xbf\xbf", false},     // surrogate U+DFFF
        {"\xf4\x90\x80\x80", false}, // U+110000
        {"\xf5\x80\x80\x80", false}, // beyond the range
        {"\xfe", false},             //
        {"\xff", false},             //
        {"\xc3", false},             // truncated
        {"\xe2\x82", false},         //
        {"\xf0\x9d\x84", false},     //
        {"a\xc3", false},            // truncated at the end
        {"\xc3\x28", false},         // bad continuation
        {"\xe2\x28\xa1", false},     //
        {"\xe2\x82\x28", false},     //
        {"\xf0\x9d\x84\x28", false}, //
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidUtf8(text), valid) << ::testing::PrintToString(text);
}

TEST(Crypto, Md5HexOfLargeInput) {
    // One million 'a' (a well-known MD5 value).
    EXPECT_EQ(Md5Hex(std::string(1000000, 'a')), "7707d6ae4e027c70eea2a935c2296f21");
}
