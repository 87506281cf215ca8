// The private light-userdata keys under which the binding keeps its own entries in the registry and in the
// tables it hands to scripts. Their addresses are the keys, so no script can name them.
#pragma once

namespace ZLua::BindingKeys {

// Registry: the anchor userdata of the domain's binding state.
inline char Domain = 0;
// Type tables and their member caches: the TypeInfo* they stand for.
inline char Type = 0;
// Namespace tables: their dotted prefix.
inline char Namespace = 0;
// Metatables of binding userdata: the TypeRecord* of the userdata they belong to.
inline char Record = 0;

}  // namespace ZLua::BindingKeys
