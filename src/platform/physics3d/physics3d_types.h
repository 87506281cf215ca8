// The 3D physics types: the components that scene files may name, and every type of the facility that
// scripts may use (the type manifest lists these).
#pragma once

#include <vector>

namespace Platform {

class TypeInfo;

void RegisterPhysics3DTypes();
std::vector<const TypeInfo*> Physics3DScriptTypes();

}  // namespace Platform
