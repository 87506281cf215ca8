/*
 * Runs HTTP transfers on one worker thread around a libcurl multi handle. Submit and Cancel put
 * requests on lists and wake the worker, which begins or aborts transfers, lets libcurl drive them
 * and collects the finished ones. A Transfer holds what the libcurl and OpenSSL callbacks need for
 * one request while they gather the answer and check the server's certificate. Only the worker
 * touches active_, so it needs no lock; the lists, inFlight_ and stopping_ are guarded by mutex_.
 * A result is written before done is set, and blocked callers sleep on settled_.
 */
#include "platform/http/http_transfer_thread.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"

namespace Platform {
namespace {

// libcurl waits at most this long between looks at the hand-over lists; a wakeup ends the wait early.
constexpr int POLL_TIMEOUT_MS = 1000;

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using EasyPtr = std::unique_ptr<CURL, EasyCleanup>;
using ListPtr = std::unique_ptr<curl_slist, ListFree>;
using UrlPtr = std::unique_ptr<CURLU, UrlFree>;

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

// The status stays 0 and headers and body stay empty, so a cancelled transfer loses whatever it
// had already received.
HttpResponse Failed(HttpFailure failure, std::string error) {
    HttpResponse response;
    response.failure = failure;
    response.error = std::move(error);
    return response;
}

// The parameter is unsigned because std::isalnum is undefined for the negative values a plain char
// may hold.
bool IsTokenChar(unsigned char c) {
    return std::isalnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string::npos;
}

bool IsToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return IsTokenChar(c); });
}

// A line break would start another field in the request, and a NUL would cut the line short, since
// SetHeaders passes it on as a C string.
bool IsFieldValue(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Why a request cannot be sent at all; empty when it can.
std::string RequestProblem(const HttpRequest& request) {
    if (!IsToken(request.method)) {
        return "invalid request method";
    }
    for (const auto& [name, value] : request.headers.Fields()) {
        if (!IsToken(name) || !IsFieldValue(value)) {
            // The name is quoted only when it is a token, so the message cannot carry line breaks
            // from a bad one.
            return "invalid request header \"" + (IsToken(name) ? name : std::string("?")) + "\"";
        }
    }
    return {};
}

// Rounds up because libcurl gives 0 a special meaning: 0.0004 s is 0.4 ms and becomes 1, where
// truncation would give 0 and lift the time limit.
long Milliseconds(double seconds) {
    return static_cast<long>(std::ceil(seconds * 1000.0));
}

// Outcome calls this only after ruling out an oversized body and a handler's refusal, which
// libcurl reports under more general codes. Codes not listed, such as those for name resolution,
// connect and TLS, count as Connection.
HttpFailure FailureOf(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::Timeout;
        case CURLE_WRITE_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_OUT_OF_MEMORY:
            return HttpFailure::DataProcessing;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3:
        case CURLE_TOO_MANY_REDIRECTS:
            return HttpFailure::Protocol;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpFailure::Cancelled;
        default:
            return HttpFailure::Connection;
    }
}

// OpenSSL hands out slot numbers for the whole process. The static asks once, so OnSslContext
// writes and VerifyCallback reads the same slot.
int SslContextIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// The request's own file wins over the deployment setting; the two are not combined.
std::string ExtraCaFile(const HttpRequest& request) {
    if (!request.extraCaFile.empty()) {
        return request.extraCaFile;
    }
    return DeploySettings::GetOr("http_extra_ca_file", "");
}

}  // namespace

// One running transfer. libcurl and OpenSSL hold raw pointers to this object and to errorBuffer,
// so it must keep its address and stay alive until its easy handle has left the multi handle.
struct HttpTransferThread::Transfer {
    // Keeps the request body alive, which libcurl reads in place, and the address that serves as
    // the key in active_.
    std::shared_ptr<HttpTransferState> state;
    EasyPtr easy;
    ListPtr headerList;
    // Filled on the worker alone and handed to the shared state only at the end, so no other
    // thread sees a half-filled answer.
    HttpResponse response;
    std::string host;
    bool hostIsAddress = false;
    std::string extraCaFile;
    // The callbacks set these two flags to tell Outcome the real reason, because libcurl itself
    // sees only a failed write or a failed handshake.
    bool tooLarge = false;
    bool refusedByHandler = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    void SetOptions() {
        const HttpRequest& request = state->request;
        CURL* handle = easy.get();
        curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals, which act on the whole process and do not suit a
        // program with several threads.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
        // CollectFinished gets only the easy handle back and finds the Transfer through this
        // pointer.
        curl_easy_setopt(handle, CURLOPT_PRIVATE, this);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
        // Lets libcurl refuse an answer by its declared length; OnBody applies the same limit to
        // the bytes that really arrive, for answers that declare none.
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(request.maxResponseBytes));
        // Verification is fixed on: nothing in a request description can switch it off.
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &Transfer::OnSslContext);
        curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, this);
        if (!extraCaFile.empty()) {
            // The added anchor goes into this connection's store only: no shared cached store, and no
            // kept-alive connection is reused by or for a request that trusts differently.
            curl_easy_setopt(handle, CURLOPT_CA_CACHE_TIMEOUT, 0L);
            curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
        }
        if (request.timeoutSeconds > 0) {
            curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, Milliseconds(request.timeoutSeconds));
        }
        // The fallback is chosen here because libcurl would read 0 as its own, much longer
        // default.
        const double connectTimeout = request.connectTimeoutSeconds > 0
                                          ? request.connectTimeoutSeconds
                                          : HttpRequest::DEFAULT_CONNECT_TIMEOUT_SECONDS;
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(connectTimeout));
    }

    // A POST with an empty body still counts as sending one and goes out with length 0, while a
    // GET counts only when it has bytes.
    bool SendsBody() const {
        const HttpRequest& request = state->request;
        return !request.body.empty() || (request.method != "GET" && request.method != "HEAD");
    }

    void SetMethodAndBody() {
        const HttpRequest& request = state->request;
        CURL* handle = easy.get();
        if (request.method == "HEAD") {
            curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
            return;
        }
        if (SendsBody()) {
            // The explicit size lets the body contain NUL bytes. POSTFIELDS is not copied, so the
            // string must stay unchanged until the transfer ends.
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        }
        if (request.method != "GET" && request.method != "POST") {
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        } else if (request.method == "GET" && SendsBody()) {
            // POSTFIELDS has switched libcurl to POST, so the method name has to be put back.
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "GET");
        }
    }

    void SetHeaders() {
        const HttpRequest& request = state->request;
        curl_slist* list = nullptr;
        auto append = [&](const std::string& line) {
            if (curl_slist* grown = curl_slist_append(list, line.c_str())) {
                list = grown;
            }
        };
        for (const auto& [name, value] : request.headers.Fields()) {
            // "Name;" is libcurl's way to send a field with an empty value; "Name:" would remove it.
            append(value.empty() ? name + ";" : name + ": " + value);
        }
        append("Expect:");
        // libcurl would label the body as form data by itself; the bare name suppresses that
        // unless the caller set the field.
        if (SendsBody() && !request.headers.Has("Content-Type")) {
            append("Content-Type:");
        }
        // libcurl keeps the pointer without copying the list, so headerList must own it for the
        // whole transfer.
        headerList.reset(list);
        curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, list);
    }

    // Runs once per transfer, since it moves the collected response out. The flags are tested
    // before the general mapping, which would report an oversized body as a mere write error and a
    // refusal without naming the handler.
    HttpResponse Outcome(CURLcode code) {
        HttpResponse out = std::move(response);
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &out.statusCode);
        if (code == CURLE_OK) {
            // An exchange that is complete for libcurl can still fail here: 204 succeeds, while
            // 304 becomes a Protocol failure that keeps its headers and body.
            if (out.statusCode < 200 || out.statusCode > 299) {
                out.failure = HttpFailure::Protocol;
                out.error = "HTTP status " + std::to_string(out.statusCode);
            }
        } else if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            out.failure = HttpFailure::DataProcessing;
            out.error = "response larger than " + std::to_string(state->request.maxResponseBytes) + " bytes";
            // Drops the part already received, so that nobody takes a truncated body for a whole
            // one.
            out.body.clear();
        } else if (refusedByHandler) {
            out.failure = HttpFailure::Connection;
            out.error = "server certificate refused by the request's certificate handler";
        } else {
            out.failure = FailureOf(code);
            out.error = curl_easy_strerror(code);
            if (errorBuffer[0] != '\0') {
                out.error += std::string(": ") + errorBuffer;
            }
        }
        return out;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        // Checked before appending, so the stored body never exceeds the limit: with a limit of
        // 100 and 90 bytes held, a chunk of 10 fits and one of 11 is refused whole.
        if (self.response.body.size() + bytes > self.state->request.maxResponseBytes) {
            self.tooLarge = true;
            return CURL_WRITEFUNC_ERROR;
        }
        self.response.body.append(data, bytes);
        return bytes;
    }

    // libcurl passes one complete header line per call, including status lines and the closing
    // blank line, which has no colon and so adds nothing.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with("HTTP/")) {
            // A new status line (after an interim 1xx answer): only the final answer's fields count.
            self.response.headers.Clear();
            return bytes;
        }
        // Splitting at the first colon leaves later ones in the value: "Time: 10:30" gives "Time"
        // and "10:30".
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            self.response.headers.Add(std::string(line.substr(0, colon)),
                                      std::string(Trim(line.substr(colon + 1))));
        }
        // The full count is returned for ignored lines too, because any other number makes libcurl
        // fail the transfer.
        return bytes;
    }

    // libcurl calls this before the handshake of a new TLS connection. Each failed step returns an
    // error, so no handshake starts with an anchor or an expected name missing.
    static CURLcode OnSslContext(CURL* /*easy*/, void* sslContext, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        auto* context = static_cast<SSL_CTX*>(sslContext);
        if (!self.extraCaFile.empty() &&
            X509_STORE_load_file(SSL_CTX_get_cert_store(context), self.extraCaFile.c_str()) != 1) {
            // OpenSSL queues errors per thread; left there, this one could be taken for the cause
            // of a later, unrelated failure.
            ERR_clear_error();
            return CURLE_SSL_CACERT_BADFILE;
        }
        // Checking the name inside OpenSSL's verification makes the verdict a handler sees cover it too;
        // libcurl checks the name again after the handshake.
        X509_VERIFY_PARAM* param = SSL_CTX_get0_param(context);
        const int named = self.hostIsAddress ? X509_VERIFY_PARAM_set1_ip_asc(param, self.host.c_str())
                                             : X509_VERIFY_PARAM_set1_host(param, self.host.c_str(), 0);
        if (named != 1) {
            ERR_clear_error();
            return CURLE_SSL_CONNECT_ERROR;
        }
        // The verify callback gets no user pointer, so the Transfer travels in the context's slot.
        SSL_CTX_set_ex_data(context, SslContextIndex(), &self);
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, &HttpTransferThread::VerifyCallback);
        return CURLE_OK;
    }

    static std::string_view Trim(std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        }
        return text;
    }
};

// OpenSSL calls this while it walks the chain, with preverifyOk telling whether its own checks
// passed. Depth 0 is the server's own certificate; for issuers the verdict passes through
// unchanged, so the handler is not asked about them.
int HttpTransferThread::VerifyCallback(int preverifyOk, x509_store_ctx_st* context) {
    if (X509_STORE_CTX_get_error_depth(context) != 0) {
        return preverifyOk;
    }
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(context, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* transfer =
        ssl == nullptr ? nullptr
                       : static_cast<Transfer*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), SslContextIndex()));
    if (transfer == nullptr || !transfer->state->request.certificateHandler) {
        return preverifyOk;
    }
    std::vector<uint8_t> der;
    if (X509* certificate = X509_STORE_CTX_get_current_cert(context)) {
        unsigned char* buffer = nullptr;
        // Given a null buffer, i2d_X509 allocates the output, which is why OPENSSL_free releases
        // it. If encoding fails, the handler sees an empty DER.
        const int length = i2d_X509(certificate, &buffer);
        if (length > 0) {
            der.assign(buffer, buffer + length);
        }
        OPENSSL_free(buffer);
    }
    bool accepted = false;
    // An exception must not unwind through OpenSSL's C code, so it ends here.
    try {
        accepted = transfer->state->request.certificateHandler->ValidateCertificate(
            CertificateData(std::move(der), transfer->host, preverifyOk == 1));
    } catch (...) {
        accepted = false;
    }
    // Only a refusal that the handler alone caused sets the flag; a certificate that had already
    // failed keeps OpenSSL's own error.
    if (preverifyOk == 1 && !accepted) {
        transfer->refusedByHandler = true;
        X509_STORE_CTX_set_error(context, X509_V_ERR_APPLICATION_VERIFICATION);
        return 0;
    }
    return preverifyOk == 1 && accepted ? 1 : 0;
}

std::shared_ptr<HttpTransferThread> HttpTransferThread::Start() {
    // The object must be owned by a shared_ptr before Submit runs, which calls weak_from_this. The
    // worker gets a raw pointer, so it does not keep its own object alive, and the destructor
    // joins it.
    std::shared_ptr<HttpTransferThread> thread(new HttpTransferThread());
    thread->worker_ = std::thread([raw = thread.get()] { raw->Run(); });
    return thread;
}

HttpTransferThread::HttpTransferThread() {
    multi_ = curl_multi_init();
    // The object stays usable without a multi handle: Run returns at once and Submit completes
    // requests as Cancelled.
    if (multi_ == nullptr) {
        Debug::LogError("HttpClient: curl_multi_init failed");
    }
}

// The order matters: the flag is set before the wakeup so the worker sees it, and the multi handle
// is freed only after the join because the worker uses it to the end.
HttpTransferThread::~HttpTransferThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (multi_ != nullptr) {
        curl_multi_wakeup(Multi(multi_));
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    if (multi_ != nullptr) {
        curl_multi_cleanup(Multi(multi_));
    }
}

void HttpTransferThread::Submit(const std::shared_ptr<HttpTransferState>& state) {
    state->thread = weak_from_this();
    std::unique_lock lock(mutex_);
    // Tested under the lock that guards stopping_, so a request is either refused here or queued
    // before AbortAll empties the list; none is left without a result.
    if (stopping_ || multi_ == nullptr) {
        lock.unlock();
        Complete(*state, Failed(HttpFailure::Cancelled, "HTTP client is not running"));
        return;
    }
    pending_.push_back(state);
    ++inFlight_;
    curl_multi_wakeup(Multi(multi_));
}

// A request still in pending_ is completed right here. Otherwise the worker has it, so the
// cancellation is queued and the caller sleeps until done is set.
void HttpTransferThread::Cancel(const std::shared_ptr<HttpTransferState>& state) {
    std::unique_lock lock(mutex_);
    if (state->done.load(std::memory_order_acquire)) {
        return;
    }
    const auto waiting = std::find(pending_.begin(), pending_.end(), state);
    if (waiting != pending_.end()) {
        pending_.erase(waiting);
        --inFlight_;
        Complete(*state, Failed(HttpFailure::Cancelled, "cancelled"));
        return;
    }
    cancels_.push_back(state);
    curl_multi_wakeup(Multi(multi_));
    // A handler that drops its own request runs on this thread: the request is let go after it returns.
    if (std::this_thread::get_id() == worker_.get_id()) {
        return;
    }
    // Waiting releases mutex_, which the worker needs to take the cancellation and to finish the
    // request.
    settled_.wait(lock, [&] { return state->done.load(std::memory_order_acquire); });
}

// Returns false when the limit passes first; the transfer itself goes on.
bool HttpTransferThread::WaitDone(const HttpTransferState& state, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return settled_.wait_for(lock, limit, [&] { return state.done.load(std::memory_order_acquire); });
}

size_t HttpTransferThread::ActiveCount() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

// The release store pairs with the acquire load in HttpOperation::IsDone, so whoever sees done
// also sees the whole result. Callers adjust inFlight_ themselves.
void HttpTransferThread::Complete(HttpTransferState& state, HttpResponse response) {
    state.result = std::move(response);
    state.done.store(true, std::memory_order_release);
}

void HttpTransferThread::Finish(HttpTransferState& state, HttpResponse response) {
    // Done and no longer counted in one step, so that a cancelling caller never sees one without the other.
    std::lock_guard lock(mutex_);
    Complete(state, std::move(response));
    --inFlight_;
    // Callers waiting for different requests share this condition variable, so all are woken and
    // each tests its own state.
    settled_.notify_all();
}

void HttpTransferThread::Run() {
    if (multi_ == nullptr) {
        return;
    }
    for (;;) {
        // Hand-overs come before the stop test, so requests taken in the last round are begun and
        // then ended by AbortAll.
        TakeHandOvers();
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                break;
            }
        }
        int running = 0;
        curl_multi_perform(Multi(multi_), &running);
        CollectFinished();
        // Returns early on socket activity or a wakeup. A wakeup sent before the call is
        // remembered, so a hand-over made during this round does not wait out the time limit.
        curl_multi_poll(Multi(multi_), nullptr, 0, POLL_TIMEOUT_MS, nullptr);
    }
    AbortAll();
    // The thread's own OpenSSL state (error queue, random generator) goes with it.
    OPENSSL_thread_stop();
}

void HttpTransferThread::TakeHandOvers() {
    std::vector<std::shared_ptr<HttpTransferState>> starts;
    std::vector<std::shared_ptr<HttpTransferState>> cancels;
    {
        // The lists are swapped out so that Begin and Abort run unlocked; both may call Finish,
        // which locks mutex_ itself.
        std::lock_guard lock(mutex_);
        starts.swap(pending_);
        cancels.swap(cancels_);
    }
    // Starts first: a cancellation handed over together with its start must find the transfer running.
    // One handed over after the swap is in the next batch.
    for (const auto& state : starts) {
        Begin(state);
    }
    for (const auto& state : cancels) {
        Abort(state.get());
    }
}

void HttpTransferThread::Abort(HttpTransferState* state) {
    const auto it = active_.find(state);
    if (it == active_.end()) {
        return;  // finished in the meantime
    }
    curl_multi_remove_handle(Multi(multi_), it->second->easy.get());
    // The Transfer is destroyed before Finish reports the end, so a caller returning from Cancel
    // knows that no callback of this request can still run.
    active_.erase(it);
    Finish(*state, Failed(HttpFailure::Cancelled, "cancelled"));
}

namespace {

// Host and scheme of the address, or why it cannot be used.
struct ParsedUrl {
    std::string host;
    bool hostIsAddress = false;
    std::string problem;
};

// Flags of 0 make libcurl reject an address without a scheme instead of guessing one. The first
// problem found is kept, and after a bad scheme the host is not read.
ParsedUrl ParseUrl(const std::string& url) {
    ParsedUrl out;
    UrlPtr handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        out.problem = "malformed URL";
        return out;
    }
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
        const std::string text = scheme;
        if (text != "http" && text != "https") {
            out.problem = "unsupported URL scheme \"" + text + "\"";
        }
    }
    curl_free(scheme);
    if (out.problem.empty() && curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        out.host = host;
    }
    curl_free(host);
    // libcurl returns an IPv6 host in brackets, while OpenSSL's address check wants it bare:
    // "[::1]" has 5 characters, and substr(1, 3) leaves "::1".
    if (out.host.size() > 2 && out.host.front() == '[' && out.host.back() == ']') {
        out.host = out.host.substr(1, out.host.size() - 2);
        out.hostIsAddress = true;
    } else {
        out.hostIsAddress =
            !out.host.empty() && out.host.find_first_not_of("0123456789.") == std::string::npos;
    }
    if (out.problem.empty() && out.host.empty()) {
        out.problem = "URL without host";
    }
    return out;
}

}  // namespace

// Submit has already counted the request, so each early exit goes through Finish, which lowers the
// count and wakes waiters.
void HttpTransferThread::Begin(const std::shared_ptr<HttpTransferState>& state) {
    auto finishNow = [&](HttpResponse response) { Finish(*state, std::move(response)); };
    const HttpRequest& request = state->request;
    if (std::string problem = RequestProblem(request); !problem.empty()) {
        finishNow(Failed(HttpFailure::Connection, problem));
        return;
    }
    const ParsedUrl parsed = ParseUrl(request.url);
    if (!parsed.problem.empty()) {
        finishNow(Failed(HttpFailure::Connection, parsed.problem));
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->state = state;
    transfer->easy.reset(curl_easy_init());
    if (!transfer->easy) {
        finishNow(Failed(HttpFailure::DataProcessing, "curl_easy_init failed"));
        return;
    }
    transfer->host = parsed.host;
    transfer->hostIsAddress = parsed.hostIsAddress;
    transfer->extraCaFile = ExtraCaFile(request);

    transfer->SetOptions();
    transfer->SetMethodAndBody();
    transfer->SetHeaders();
    if (curl_multi_add_handle(Multi(multi_), transfer->easy.get()) != CURLM_OK) {
        finishNow(Failed(HttpFailure::DataProcessing, "curl_multi_add_handle failed"));
        return;
    }
    // Moving the unique_ptr leaves the Transfer at the address libcurl was given. The raw key
    // stays valid because the Transfer holds a reference to the state.
    active_.emplace(state.get(), std::move(transfer));
}

void HttpTransferThread::CollectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* raw = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
        // Read before the handle is removed, since removal invalidates the message.
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(Multi(multi_), message->easy_handle);
        if (raw == nullptr) {
            continue;
        }
        HttpResponse response = raw->Outcome(code);
        // Copied because erasing the entry destroys raw, and with it possibly the last other
        // reference to the state that Finish needs.
        const std::shared_ptr<HttpTransferState> state = raw->state;
        active_.erase(state.get());
        Finish(*state, std::move(response));
    }
}

// Runs on the worker after the loop. Since stopping_ is set, Submit adds nothing more, and the two
// passes cover both running transfers and requests that never began.
void HttpTransferThread::AbortAll() {
    for (auto& [state, transfer] : active_) {
        curl_multi_remove_handle(Multi(multi_), transfer->easy.get());
        Complete(*state, Failed(HttpFailure::Cancelled, "HTTP client shut down"));
    }
    active_.clear();
    std::vector<std::shared_ptr<HttpTransferState>> pending;
    {
        std::lock_guard lock(mutex_);
        pending.swap(pending_);
        cancels_.clear();
        inFlight_ = 0;
    }
    for (const auto& state : pending) {
        Complete(*state, Failed(HttpFailure::Cancelled, "HTTP client shut down"));
    }
    // Taking the lock before notifying closes the gap in which a caller has tested done but is not
    // yet asleep and would miss the signal.
    std::lock_guard lock(mutex_);
    settled_.notify_all();
}

}  // namespace Platform
