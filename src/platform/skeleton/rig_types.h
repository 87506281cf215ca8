// Makes the skeleton runtime's components and data known to scene files and templates.
#pragma once

namespace Platform::Rigs {

void RegisterRigTypes();

}  // namespace Platform::Rigs
