/*
 * Maps errno values to fixed names through one switch, with no state and no system calls. Some
 * related errors share a name, so the name alone does not always give back the number.
 */
#include "platform/net/socket_error.h"

#include <cerrno>

namespace Platform {

std::string SocketError::Name(int errorNumber) {
    switch (errorNumber) {
        case 0:
            return "Success";
        case ECONNRESET:
            return "ConnectionReset";
        case ECONNREFUSED:
            return "ConnectionRefused";
        case ECONNABORTED:
            return "ConnectionAborted";
        case ETIMEDOUT:
            return "TimedOut";
        // EWOULDBLOCK equals EAGAIN on Linux, so a case of its own there would be a duplicate
        // label and fail to compile.
        case EAGAIN:
            return "WouldBlock";
        case EINPROGRESS:
            return "InProgress";
        case EALREADY:
            return "AlreadyInProgress";
        case ENOTCONN:
            return "NotConnected";
        case EISCONN:
            return "IsConnected";
        // Both mean that sending is no longer possible on this connection.
        case EPIPE:
        case ESHUTDOWN:
            return "Shutdown";
        case EHOSTUNREACH:
            return "HostUnreachable";
        case ENETUNREACH:
            return "NetworkUnreachable";
        case ENETDOWN:
            return "NetworkDown";
        case ENETRESET:
            return "NetworkReset";
        case EINTR:
            return "Interrupted";
        case EADDRNOTAVAIL:
            return "AddressNotAvailable";
        case EADDRINUSE:
            return "AddressAlreadyInUse";
        case EMSGSIZE:
            return "MessageSize";
        case ENOBUFS:
        case ENOMEM:
            return "NoBufferSpaceAvailable";
        case EINVAL:
            return "InvalidArgument";
        case EACCES:
        case EPERM:
            return "AccessDenied";
        // The per-process and the system-wide descriptor limits are reported alike.
        case EMFILE:
        case ENFILE:
            return "TooManyOpenSockets";
        case ENOTSOCK:
        case EBADF:
            return "NotSocket";
        case EFAULT:
            return "Fault";
        case EAFNOSUPPORT:
            return "AddressFamilyNotSupported";
        default:
            // Keeps the number so that an unlisted error can still be identified: 9999 gives
            // "SocketError(9999)".
            return "SocketError(" + std::to_string(errorNumber) + ")";
    }
}

}  // namespace Platform
