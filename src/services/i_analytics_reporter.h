// One outside analytics service as the hub sees it: the hub fans every call out to its reporters and each
// adapts the call to its service (or ignores it).
#pragma once

#include <map>
#include <string>

#include "boot/analytics_type.h"

namespace Framework {

class IAnalyticsReporter {
  public:
    virtual ~IAnalyticsReporter() = default;

    virtual AnalyticsType Kind() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    // An event with string parameters.
    virtual void Track(const std::string& name, const std::map<std::string, std::string>& values) = 0;
    // An event with a free-form text payload; null means no payload at all.
    virtual void Track(const std::string& name, const std::string* json) = 0;
    virtual void TrackIap(const std::string& eventName, double price, const std::string& currency,
                          const std::string& itemId, int purchaseCount,
                          const std::map<std::string, std::string>& extras) = 0;
    virtual void TrackValue(const std::string& name, double value) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
};

}  // namespace Framework
