/*
 * Compares the process's open-file limit with what the caller needs and raises the soft limit only
 * when it falls short.
 */
#include "platform/process/descriptor_limit.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace Platform {

bool DescriptorLimit::Ensure(uint64_t needed, std::string& error) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        error = std::string("cannot read the open-file limit: ") + std::strerror(errno);
        return false;
    }
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        // With a hard limit of 4096 and 10000 needed, the soft limit still goes up to 4096, and
        // the check below then reports the shortfall. If setrlimit refuses, `limit` keeps the old
        // value, so that check judges the limit really in force.
        const rlim_t wanted =
            limit.rlim_max == RLIM_INFINITY ? needed : std::min<rlim_t>(needed, limit.rlim_max);
        rlimit raised = limit;
        raised.rlim_cur = wanted;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit.rlim_cur = wanted;
        }
    }
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        error = "this process may open " + std::to_string(limit.rlim_cur) + " files, " +
                std::to_string(needed) + " are needed (raise the hard limit, ulimit -Hn)";
        return false;
    }
    return true;
}

}  // namespace Platform
