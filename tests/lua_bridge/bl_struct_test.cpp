// The binary packing module as scripts use it, including hostile input from the wire.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lua_bridge/zlua_exceptions.h"
#include "lua_test_support.h"

using testing::HasSubstr;

namespace LuaTest {
namespace {

class BlStructTest : public LuaEnvTest {
  protected:
    // The helpers are globals because each later Eval is a separate chunk. In hex the extra
    // parentheses drop gsub's second result, the replacement count; all uses the packed n, so nil
    // values are counted too.
    void SetUp() override {
        StartEnv();
        Eval(R"lua(
S = require('bl_struct')
function hex(s) return (s:gsub('.', function(c) return string.format('%02x', c:byte()) end)) end
function all(...) local t = table.pack(...) for i = 1, t.n do t[i] = tostring(t[i]) end return table.concat(t, ',') end
)lua");
    }

    // Only script errors are turned into text; another exception type escapes and fails the test.
    // Code that raises nothing yields "no error", which contains none of the expected messages.
    std::string ErrorOf(const std::string& code) {
        try {
            Eval(code);
        } catch (const ZLua::LuaScriptException& e) {
            return e.ErrorText();
        }
        return "no error";
    }
};

TEST_F(BlStructTest, FrameHeaderIsFourBytesBigEndian) {
    EXPECT_EQ(Eval("return hex(S.pack('>I', #'hello') .. 'hello')"), "0000000568656c6c6f");
    EXPECT_EQ(Eval("return hex(S.pack('I', 0x01020304))"), "01020304");  // big-endian is the default
    EXPECT_EQ(Eval("return hex(S.pack('<I', 0x01020304))"), "04030201");
    // The header takes bytes 1 to 4, so unpack returns 3 and position 5, and sub(5) is the payload
    // "abc".
    EXPECT_EQ(Eval("local frame = S.pack('>I', 3) .. 'abc' local n, at = S.unpack('>I', frame) "
                   "return n .. ':' .. frame:sub(at)"),
              "3:abc");
}

TEST_F(BlStructTest, EveryOptionPacksAndReadsBack) {
    struct Case {
        const char* format;
        const char* values;
        const char* packedHex;
    };
    // Without '<' the bytes are big-endian: -2 as 'h' is fffe, and feff with '<'. Option 'Q' takes
    // -1 because Lua integers are signed 64-bit, so the largest unsigned value reads back as -1.
    // Option 'x' writes a zero byte and consumes no value.
    const Case cases[] = {
        {"b B", "-128, 255", "80ff"},
        {"h H", "-2, 65535", "fffeffff"},
        {"<h", "-2", "feff"},
        {"i I", "-1, 4294967295", "ffffffffffffffff"},
        {"q", "math.mininteger", "8000000000000000"},
        {"Q", "-1", "ffffffffffffffff"},
        {"f", "1.5", "3fc00000"},
        {"<d", "-2.0", "00000000000000c0"},
        {"c3", "'abc'", "616263"},
        {"z B", "'hi', 7", "68690007"},
        {"s1", "'ab'", "026162"},
        {"s2", "''", "0000"},
        {"s", "'x'", "0000000178"},
        {"<s8", "'x'", "010000000000000078"},
        {"B x B", "1, 2", "010002"},
    };
    for (const Case& c : cases) {
        const std::string pack = std::string("S.pack('") + c.format + "', " + c.values + ")";
        EXPECT_EQ(Eval("return hex(" + pack + ")"), c.packedHex) << c.format;
        // Unpacking gives the values back, followed by the position after them.
        EXPECT_EQ(Eval("local p = " + pack + " return all(S.unpack('" + c.format + "', p)) == all(" +
                       c.values + ", #p + 1)"),
                  "true")
            << c.format;
    }
}

TEST_F(BlStructTest, UnpackStartsAtAPositionAndSizeCountsFixedFormats) {
    // Reading starts at byte 3, where 00 02 gives 2, and the next position is 5.
    EXPECT_EQ(Eval("return all(S.unpack('>H', '\\0\\1\\0\\2', 3))"), "2,5");
    // The sum is 4 + 2 + 1 + 5 + 1 + 8 + 8 + 4 = 33, with no alignment padding between fields.
    EXPECT_EQ(Eval("return S.size('>I H b c5 x q d f')"), "33");
    // Position 4 is just past a string of three bytes and is still valid; the refused cases below
    // use 5 and 0.
    EXPECT_EQ(Eval("return all(S.unpack('', 'abc', 4))"), "4");
}

TEST_F(BlStructTest, OutOfRangeValuesAndBadFormatsAreRefused) {
    struct Case {
        const char* code;
        const char* message;
    };
    // The format counts as argument 1, so the second value, 300 in 'H B', is argument 3. A
    // one-byte prefix can state at most 255, which is why 256 characters are refused.
    const Case cases[] = {
        {"S.pack('B', 256)", "value 256 out of range for option 'B' (argument #2)"},
        {"S.pack('b', -129)", "value -129 out of range for option 'b'"},
        {"S.pack('I', -1)", "value -1 out of range for option 'I'"},
        {"S.pack('H B', 1, 300)", "(argument #3)"},
        {"S.pack('B z', 1)", "bad argument #3 to 'pack' (no value)"},
        {"S.pack('i', 1.5)", "number has no integer representation"},
        {"S.pack('I')", "bad argument #2 to 'pack' (no value)"},
        {"S.pack('c2', 'abc')", "string length does not match option 'c'"},
        {"S.pack('z', 'a\\0b')", "string contains zeros"},
        {"S.pack('s1', ('x'):rep(256))", "string too long for its length prefix"},
        {"S.pack('y', 1)", "bl_struct: invalid format option 'y'"},
        {"S.pack('c', 'a')", "option 'c' needs a length of at least 1"},
        {"S.pack('c99999999999', 'a')", "count of option 'c' is too large"},
        {"S.pack('s3', 'a')", "length prefix of option 's' must be 1, 2, 4 or 8 bytes"},
        {"S.size('z')", "bl_struct.size: option 'z' has no fixed size"},
        {"S.unpack('I', 'abc', 5)", "initial position out of string"},
        {"S.unpack('I', 'abc', 0)", "initial position out of string"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(ErrorOf(c.code), HasSubstr(c.message)) << c.code;
    }
}

TEST_F(BlStructTest, TruncatedAndHostileInputNeverReadsPastTheData) {
    struct Case {
        const char* code;
        const char* message;
    };
    // The byte in a message is where the option starts: in '>I I' the second integer begins at
    // byte 5 with a single byte left. The '<s8' length is 2^63 - 1, where adding a position to it
    // would overflow a signed integer. The 1100000 results exceed Lua's default stack limit of a
    // million slots.
    const Case cases[] = {
        {"S.unpack('>I', '\\0\\0\\5')", "data too short for option 'I' at byte 1"},
        {"S.unpack('>I I', '\\0\\0\\0\\1\\0')", "data too short for option 'I' at byte 5"},
        {"S.unpack('c4', 'abc')", "data too short for option 'c' at byte 1"},
        // A length prefix that claims more than the frame holds.
        {"S.unpack('s4', '\\255\\255\\255\\255abc')", "data too short for option 's' at byte 1"},
        {"S.unpack('<s8', '\\255\\255\\255\\255\\255\\255\\255\\127')", "data too short for option 's'"},
        {"S.unpack('z', 'no terminator')", "unfinished string for option 'z' at byte 1"},
        {"S.unpack('x', '')", "data too short for option 'x'"},
        {"S.unpack(('B'):rep(1100000), ('\\0'):rep(1100000))", "too many results"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(ErrorOf(c.code), HasSubstr(c.message)) << c.code;
    }
    // Random bytes under random formats: errors or values, and the domain survives all of them.
    EXPECT_EQ(Eval(R"lua(
math.randomseed(7)
local options = {'b','B','h','H','i','I','q','Q','f','d','z','s1','s2','s4','c3','x','<','>'}
local survived = 0
for round = 1, 2000 do
    local fmt = {}
    for i = 1, math.random(1, 6) do fmt[i] = options[math.random(#options)] end
    local data = {}
    for i = 1, math.random(0, 24) do data[i] = string.char(math.random(0, 255)) end
    pcall(S.unpack, table.concat(fmt, ' '), table.concat(data))
    survived = survived + 1
end
return survived
)lua"),
              "2000");
}

}  // namespace
}  // namespace LuaTest
