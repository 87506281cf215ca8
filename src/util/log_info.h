// One queued log entry and its kind, as the main-thread log drain and the scripts' customer logger see it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Framework {

// Stored as a 32-bit integer so the values cross to scripts unchanged.
enum class LOG_TYPE : int32_t {
    LOG = 0,           // ignored by the drain
    LOG_ERR = 1,       // written to the engine log at error level by the drain
    LOG_CUSTOMER = 2,  // handed to the customer-logger callback by the drain
};

// A plain value record: copied into and out of the queue, so it owns its text.
struct log_info {
    LOG_TYPE type = LOG_TYPE::LOG;
    std::string msg;

    log_info() = default;
    log_info(LOG_TYPE type, std::string msg) : type(type), msg(std::move(msg)) {}
};

}  // namespace Framework
