/*
 * Turns a format string and Lua values into bytes and back, one option at a time. Pack, Unpack and
 * Size each set up a FormatReader and loop on NextOption, which yields the kind and size of the
 * next item. PackOne appends the matching bytes to a Lua buffer, while UnpackOne pushes the
 * matching value and returns how far to advance. Integers, float bit patterns and length prefixes
 * share WriteUnsigned and ReadUnsigned, so byte order is applied only there. A failed check raises
 * a Lua error and does not return, so the code after it can rely on the condition.
 */
#include "lua_bridge/bl_struct.h"

#include <cstdint>
#include <cstring>

// Every function here may raise a Lua error at any point, so their frames hold plain values only.
namespace ZLua {
namespace {

enum class Kind { Signed, Unsigned, Float, Fixed, ZeroTerminated, LengthPrefixed, Padding };

// One parsed item of the format. For ZeroTerminated the size is 0, because the length is known
// only from the value; the code serves error messages.
struct Option {
    Kind kind;
    size_t size;  // bytes of the value; for LengthPrefixed, of the prefix
    char code;
};

// A cursor over the format text. The pointers refer to the Lua string itself, which stays at stack
// index 1 while the calling function runs. Byte order starts as big-endian in each caller and
// persists between options.
struct FormatReader {
    const char* next;
    const char* end;
    bool littleEndian;
};

constexpr size_t MaxFixedLength = 0x7fffffff;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The count after "c" or "s"; 0 when none is written.
size_t ReadCount(lua_State* L, FormatReader& reader, char code) {
    size_t count = 0;
    while (reader.next < reader.end && IsDigit(*reader.next)) {
        count = count * 10 + static_cast<size_t>(*reader.next - '0');
        // Tested after every digit, so the count is at most 2147483647 before the next
        // multiplication and the result still fits a 64-bit size_t.
        if (count > MaxFixedLength) {
            luaL_error(L, "bl_struct: count of option '%c' is too large", code);
        }
        ++reader.next;
    }
    return count;
}

Option MakeLengthPrefixed(lua_State* L, FormatReader& reader) {
    size_t prefix = ReadCount(L, reader, 's');
    if (prefix == 0) {
        prefix = 4;
    }
    // Only widths that WriteUnsigned and ReadUnsigned can handle in a uint64_t pass; a format such
    // as "s3" raises an error here.
    if (prefix != 1 && prefix != 2 && prefix != 4 && prefix != 8) {
        luaL_error(L, "bl_struct: length prefix of option 's' must be 1, 2, 4 or 8 bytes");
    }
    return Option{Kind::LengthPrefixed, prefix, 's'};
}

// False at the end of the format. Endianness marks and spaces are consumed on the way.
bool NextOption(lua_State* L, FormatReader& reader, Option& option) {
    while (reader.next < reader.end) {
        // The cursor moves past the code first, so ReadCount starts at the digits that follow it.
        // In "c12h" it reads 12 and leaves the cursor on "h".
        const char code = *reader.next++;
        switch (code) {
            case ' ':
                // Continues the while loop, not the switch, so a format that ends in spaces or
                // marks reaches the final return false.
                continue;
            case '>':
                reader.littleEndian = false;
                continue;
            case '<':
                reader.littleEndian = true;
                continue;
            case 'b':
                option = {Kind::Signed, 1, code};
                return true;
            case 'B':
                option = {Kind::Unsigned, 1, code};
                return true;
            case 'h':
                option = {Kind::Signed, 2, code};
                return true;
            case 'H':
                option = {Kind::Unsigned, 2, code};
                return true;
            case 'i':
                option = {Kind::Signed, 4, code};
                return true;
            case 'I':
                option = {Kind::Unsigned, 4, code};
                return true;
            case 'q':
                option = {Kind::Signed, 8, code};
                return true;
            case 'Q':
                option = {Kind::Unsigned, 8, code};
                return true;
            case 'f':
                option = {Kind::Float, 4, code};
                return true;
            case 'd':
                option = {Kind::Float, 8, code};
                return true;
            case 'z':
                option = {Kind::ZeroTerminated, 0, code};
                return true;
            case 'x':
                option = {Kind::Padding, 1, code};
                return true;
            case 's':
                option = MakeLengthPrefixed(L, reader);
                return true;
            case 'c': {
                const size_t length = ReadCount(L, reader, code);
                if (length == 0) {
                    luaL_error(L, "bl_struct: option 'c' needs a length of at least 1");
                }
                option = {Kind::Fixed, length, code};
                return true;
            }
            default:
                luaL_error(L, "bl_struct: invalid format option '%c'", code);
        }
    }
    return false;
}

// Takes bytes from the lowest upward and picks the slot by byte order: 258 in two bytes gives 02
// 01 little-endian and 01 02 big-endian. The result does not depend on the byte order of the
// machine.
void WriteUnsigned(char* out, uint64_t value, size_t size, bool littleEndian) {
    for (size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<char>((value >> (8 * i)) & 0xff);
        out[littleEndian ? i : size - 1 - i] = byte;
    }
}

uint64_t ReadUnsigned(const char* in, size_t size, bool littleEndian) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        // The cast to an unsigned byte matters where char is signed: without it, 0x80 would widen
        // to a negative number and set all the higher bits of the value.
        const auto byte = static_cast<uint8_t>(in[littleEndian ? i : size - 1 - i]);
        value |= static_cast<uint64_t>(byte) << (8 * i);
    }
    return value;
}

bool FitsOption(lua_Integer value, const Option& option) {
    // Eight bytes hold every lua_Integer bit pattern. Returning early also keeps the shifts below
    // the width of lua_Integer, where 1 << 64 would be undefined.
    if (option.size == 8) {
        return true;
    }
    const int bits = static_cast<int>(option.size * 8);
    if (option.kind == Kind::Unsigned) {
        return value >= 0 && value < (lua_Integer{1} << bits);
    }
    // For "h", bits is 16 and limit is 32768, so -32768 to 32767 is accepted. For "H" the branch
    // above accepts 0 to 65535.
    const lua_Integer limit = lua_Integer{1} << (bits - 1);
    return value >= -limit && value < limit;
}

void AddInteger(luaL_Buffer& buffer, uint64_t value, size_t size, bool littleEndian) {
    // Large enough for the widest integer, float or length prefix; size must not exceed 8.
    char bytes[8];
    WriteUnsigned(bytes, value, size, littleEndian);
    luaL_addlstring(&buffer, bytes, size);
}

void PackOne(lua_State* L, luaL_Buffer& buffer, const Option& option, int arg, int argTop,
             bool littleEndian) {
    // The buffer keeps its own slot above the arguments, so a missing argument must not reach the checks.
    if (option.kind != Kind::Padding && arg > argTop) {
        luaL_argerror(L, arg, "no value");
    }
    switch (option.kind) {
        case Kind::Signed:
        case Kind::Unsigned: {
            const lua_Integer value = luaL_checkinteger(L, arg);
            if (!FitsOption(value, option)) {
                luaL_error(L, "bl_struct.pack: value %I out of range for option '%c' (argument #%d)", value,
                           option.code, arg);
            }
            // The conversion to unsigned keeps the two's complement pattern, and only the low
            // bytes are written: -2 as big-endian "h" becomes FF FE.
            AddInteger(buffer, static_cast<uint64_t>(value), option.size, littleEndian);
            return;
        }
        case Kind::Float: {
            const lua_Number number = luaL_checknumber(L, arg);
            uint64_t bits = 0;
            if (option.size == 4) {
                const auto single = static_cast<float>(number);
                uint32_t word = 0;
                // Copying the bits into an integer lets floats use the same byte-order code. For
                // example, 1.0 has the pattern 3F800000 and is written big-endian as 3F 80 00 00.
                std::memcpy(&word, &single, sizeof(word));
                bits = word;
            } else {
                const auto wide = static_cast<double>(number);
                std::memcpy(&bits, &wide, sizeof(bits));
            }
            AddInteger(buffer, bits, option.size, littleEndian);
            return;
        }
        case Kind::Fixed: {
            size_t length = 0;
            const char* text = luaL_checklstring(L, arg, &length);
            // Neither pads nor truncates: "c4" accepts exactly four bytes, since the length is not
            // stored and the reader takes it from the format.
            luaL_argcheck(L, length == option.size, arg, "string length does not match option 'c'");
            luaL_addlstring(&buffer, text, length);
            return;
        }
        case Kind::ZeroTerminated: {
            size_t length = 0;
            const char* text = luaL_checklstring(L, arg, &length);
            // An embedded zero would end the string early on unpack and shift every later option.
            luaL_argcheck(L, std::memchr(text, 0, length) == nullptr, arg, "string contains zeros");
            luaL_addlstring(&buffer, text, length);
            luaL_addchar(&buffer, '\0');
            return;
        }
        case Kind::LengthPrefixed: {
            size_t length = 0;
            const char* text = luaL_checklstring(L, arg, &length);
            // The largest length is what the prefix can represent, so "s1" takes up to 255 bytes.
            // Size 8 is tested first because a shift by 64 would be undefined.
            luaL_argcheck(L, option.size == 8 || length < (size_t{1} << (option.size * 8)), arg,
                          "string too long for its length prefix");
            AddInteger(buffer, length, option.size, littleEndian);
            luaL_addlstring(&buffer, text, length);
            return;
        }
        case Kind::Padding:
            luaL_addchar(&buffer, '\0');
            return;
    }
}

int Pack(lua_State* L) {
    size_t formatLength = 0;
    const char* format = luaL_checklstring(L, 1, &formatLength);
    FormatReader reader{format, format + formatLength, false};
    // Taken before luaL_buffinit, which may occupy a stack slot of its own; counted later, that
    // slot could pass for an argument.
    const int argTop = lua_gettop(L);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    int arg = 1;
    Option option{};
    while (NextOption(L, reader, option)) {
        if (option.kind != Kind::Padding) {
            // Argument 1 is the format, so the first value is argument 2. Padding leaves the index
            // alone, and the value after it is not skipped.
            ++arg;
        }
        // The byte order is read after NextOption has consumed any marks in front of this option,
        // so a mark affects this option and the later ones but none before it.
        PackOne(L, buffer, option, arg, argTop, reader.littleEndian);
    }
    luaL_pushresult(&buffer);
    return 1;
}

void RequireBytes(lua_State* L, size_t available, size_t needed, const Option& option, size_t at) {
    if (available < needed) {
        // Positions in messages count from 1, as Lua string positions do, hence the added 1.
        luaL_error(L, "bl_struct.unpack: data too short for option '%c' at byte %I", option.code,
                   static_cast<lua_Integer>(at + 1));
    }
}

// Pushes the value at `at` and returns the bytes it took.
size_t UnpackOne(lua_State* L, const char* data, size_t length, size_t at, const Option& option,
                 bool littleEndian) {
    // Requires at <= length, or the subtraction would wrap. Unpack checks this for the start
    // position, and each case returns at most the available bytes, which keeps it true.
    const size_t available = length - at;
    const char* here = data + at;
    switch (option.kind) {
        case Kind::Signed:
        case Kind::Unsigned: {
            RequireBytes(L, available, option.size, option, at);
            uint64_t value = ReadUnsigned(here, option.size, littleEndian);
            if (option.kind == Kind::Signed && option.size < 8) {
                const uint64_t sign = uint64_t{1} << (option.size * 8 - 1);
                // Extends the sign without a branch. For "b", byte FF gives 255 ^ 128 = 127, and
                // 127 - 128 wraps to the 64-bit pattern of -1; byte 7F gives 255 - 128 = 127.
                value = (value ^ sign) - sign;
            }
            lua_pushinteger(L, static_cast<lua_Integer>(value));
            return option.size;
        }
        case Kind::Float: {
            RequireBytes(L, available, option.size, option, at);
            const uint64_t bits = ReadUnsigned(here, option.size, littleEndian);
            if (option.size == 4) {
                const auto word = static_cast<uint32_t>(bits);
                float single = 0;
                std::memcpy(&single, &word, sizeof(single));
                lua_pushnumber(L, static_cast<lua_Number>(single));
            } else {
                double wide = 0;
                std::memcpy(&wide, &bits, sizeof(wide));
                lua_pushnumber(L, static_cast<lua_Number>(wide));
            }
            return option.size;
        }
        case Kind::Fixed:
            RequireBytes(L, available, option.size, option, at);
            lua_pushlstring(L, here, option.size);
            return option.size;
        case Kind::ZeroTerminated: {
            // The search is limited to the remaining data, so a missing terminator raises an error
            // instead of running past the end.
            const void* zero = std::memchr(here, 0, available);
            if (zero == nullptr) {
                luaL_error(L, "bl_struct.unpack: unfinished string for option 'z' at byte %I",
                           static_cast<lua_Integer>(at + 1));
            }
            const auto textLength = static_cast<size_t>(static_cast<const char*>(zero) - here);
            lua_pushlstring(L, here, textLength);
            // The terminator is consumed but is not part of the pushed string.
            return textLength + 1;
        }
        case Kind::LengthPrefixed: {
            RequireBytes(L, available, option.size, option, at);
            const uint64_t textLength = ReadUnsigned(here, option.size, littleEndian);
            // Compared by subtraction, which cannot wrap after RequireBytes has passed; adding a
            // huge prefix value to the size could wrap and slip under the limit.
            if (textLength > available - option.size) {
                luaL_error(L, "bl_struct.unpack: data too short for option 's' at byte %I",
                           static_cast<lua_Integer>(at + 1));
            }
            lua_pushlstring(L, here + option.size, static_cast<size_t>(textLength));
            return option.size + static_cast<size_t>(textLength);
        }
        case Kind::Padding:
            // Skips the byte whatever its value and pushes nothing, which is why Unpack does not
            // count it as a result.
            RequireBytes(L, available, 1, option, at);
            return 1;
    }
    return 0;
}

// Each step moves the offset by the bytes consumed. With ">hz" and the bytes 00 05 61 62 00, it
// goes 0, 2, 5, and the results are 5, "ab" and the next position 6.
int Unpack(lua_State* L) {
    size_t formatLength = 0;
    const char* format = luaL_checklstring(L, 1, &formatLength);
    size_t length = 0;
    const char* data = luaL_checklstring(L, 2, &length);
    const lua_Integer position = luaL_optinteger(L, 3, 1);
    // A position one past the last byte is accepted, so a loop can pass back the returned position
    // at the end of the data. The lower bound is tested first, which keeps the cast to unsigned
    // from seeing a negative number.
    luaL_argcheck(L, position >= 1 && static_cast<uint64_t>(position - 1) <= length, 3,
                  "initial position out of string");
    FormatReader reader{format, format + formatLength, false};
    auto at = static_cast<size_t>(position - 1);
    int results = 0;
    Option option{};
    while (NextOption(L, reader, option)) {
        // Two slots: one for the value of this option and one for the position pushed after the
        // loop.
        luaL_checkstack(L, 2, "too many results");
        const bool pushes = option.kind != Kind::Padding;
        at += UnpackOne(L, data, length, at, option, reader.littleEndian);
        results += pushes ? 1 : 0;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(at + 1));
    return results + 1;
}

int Size(lua_State* L) {
    size_t formatLength = 0;
    const char* format = luaL_checklstring(L, 1, &formatLength);
    FormatReader reader{format, format + formatLength, false};
    size_t total = 0;
    Option option{};
    while (NextOption(L, reader, option)) {
        if (option.kind == Kind::ZeroTerminated || option.kind == Kind::LengthPrefixed) {
            luaL_error(L, "bl_struct.size: option '%c' has no fixed size", option.code);
        }
        // Tested before each addition, so both operands are at most MaxFixedLength and their sum
        // cannot wrap size_t.
        if (total > MaxFixedLength) {
            luaL_error(L, "bl_struct.size: format is too large");
        }
        // No alignment is added between options: "bI" gives 1 + 4 = 5.
        total += option.size;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(total));
    return 1;
}

}  // namespace

int BlStruct::Open(lua_State* L) {
    // Must remain an array, because luaL_newlib takes the table size from its element count; the
    // null pair ends the registration.
    static constexpr luaL_Reg Functions[] = {
        {"pack", &Pack},
        {"unpack", &Unpack},
        {"size", &Size},
        {nullptr, nullptr},
    };
    luaL_newlib(L, Functions);
    return 1;
}

}  // namespace ZLua
