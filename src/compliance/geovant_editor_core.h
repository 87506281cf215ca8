// A compliance core for desktop development hosts: no vendor library, every profiling and browser check
// answers at once with the native status "EditorMock", and there are no radio cells.
#pragma once

#include "compliance/i_geovant_core.h"

namespace Geovant {

class GeovantEditorCore final : public IGeovantCore {
  public:
    void Init(const std::string& orgId, const std::string& profilingDomain) override;
    void ProfileDevice(const std::string& sessionId) override;
    void LocateHtml5(const std::string& sessionId, const std::string& consentDomain) override;
    std::optional<std::string> CollectRadioCells() override { return std::nullopt; }
};

}  // namespace Geovant
