// The native Lua module "bl_struct": packs numbers and strings into binary strings and reads them back,
// for the wire formats that scripts build (the 4-byte big-endian length in front of every game-server
// frame: `bl_struct.pack(">I", #payload) .. payload`).
//
//   bl_struct.pack(fmt, v1, v2, ...)  -> string
//   bl_struct.unpack(fmt, data [, pos]) -> v1, v2, ..., nextPos      (pos and nextPos count from 1)
//   bl_struct.size(fmt)                -> byte count of a fixed-size format
//
// A format is a sequence of options; spaces are ignored:
//   >  big-endian from here on (the default)       <  little-endian from here on
//   b B  signed / unsigned 8-bit integer            h H  signed / unsigned 16-bit integer
//   i I  signed / unsigned 32-bit integer           q Q  signed / unsigned 64-bit integer
//   f    32-bit float                               d    64-bit float
//   cN   exactly N bytes of a string (N >= 1)       z    zero-terminated string
//   sN   string preceded by its length as an N-byte unsigned integer, N in 1, 2, 4, 8 ("s" alone is s4)
//   x    one zero byte on pack, one skipped byte on unpack
// Integers are checked against their option's range on pack (Q takes any Lua integer: values at or above
// 2^63 read back as negative integers, as in Lua's own arithmetic); floats with an integer value are
// accepted where integers are expected. unpack never reads past the data: a short or truncated input,
// like a malformed format, raises an error that names the option and the byte position.
#pragma once

#include "lua_bridge/lua_api.h"

namespace ZLua {

class BlStruct {
  public:
    BlStruct() = delete;
    // The module opener, as package.preload expects it: returns the module table.
    static int Open(lua_State* L);
};

}  // namespace ZLua
