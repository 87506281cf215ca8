// The engine facilities that scripts drive directly, described for the script binding: mathematics,
// time, application, screen, stored settings, the engine log, scene loading, scene objects and their
// components, the user-interface components, the HTTP request and the language basics (text builder, a
// list of ints, a map of scene objects). The type manifest picks what scripts may see from these.
//
// Conventions of these descriptions, which the binding relies on:
// - Full names are "Engine.*" for the engine, "System.*" for the language basics; nested types are
//   written "Outer.Inner" ("Engine.Networking.WebRequest.Result").
// - Operators are static methods under the language's operator names: op_Addition (a + b),
//   op_Subtraction (a - b), op_Multiply (a * b), op_Division (a / b), op_UnaryNegation (-a),
//   op_Equality (a == b), op_Inequality (a ~= b) and op_Implicit (a conversion, declared on the type it
//   converts to). Overloads differ by operand types (Vector3 * float, float * Vector3, Quaternion * Vector3).
// - Structures (vectors, quaternions, colors, rectangles, bounds) copy on every crossing; a method that
//   changes one (Normalize, Set, Encapsulate) changes the copy it was called on.
// - Static facades (Mathf, Time, Application, Screen, PlayerPrefs, Debug, SceneManager) are static classes
// whose
//   properties are read anew on every access.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/type_info.h"

namespace Platform {

std::vector<const TypeInfo*> EngineScriptTypes();

// The callable types of these facilities into which script functions may be turned: the one-string
// callback ("System.Action`1[System.String]").
std::vector<std::shared_ptr<const CallableSignature>> EngineScriptCallables();

}  // namespace Platform
