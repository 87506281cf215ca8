// Script descriptions of the engine enumerations that are declared beside their facilities (scene load
// mode, log severity, loading priority, network reachability). Including this header lets those
// enumerations cross into scripts as their numeric values.
#pragma once

#include <type_traits>

#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/engine/scene.h"
#include "platform/http/network_reachability.h"

namespace Platform {

class TypeInfo;

const TypeInfo& DescribeType(std::type_identity<LoadSceneMode>);
const TypeInfo& DescribeType(std::type_identity<LogType>);
const TypeInfo& DescribeType(std::type_identity<ThreadPriority>);
const TypeInfo& DescribeType(std::type_identity<NetworkReachability>);

}  // namespace Platform
