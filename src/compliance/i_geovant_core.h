// The platform side of the compliance facility: device profiling, the browser location check and the
// radio-cell data, one implementation per platform (GeovantCoreFactory picks it).
#pragma once

#include <optional>
#include <string>

namespace Geovant {

class IGeovantCore {
  public:
    virtual ~IGeovantCore() = default;

    virtual void Init(const std::string& orgId, const std::string& profilingDomain) = 0;
    // The result arrives later through the callback receiver's "OnProfileComplete".
    virtual void ProfileDevice(const std::string& sessionId) = 0;
    virtual void LocateHtml5(const std::string& sessionId, const std::string& consentDomain) = 0;
    // The radio-cell JSON or nothing; may throw.
    virtual std::optional<std::string> CollectRadioCells() = 0;
};

}  // namespace Geovant
