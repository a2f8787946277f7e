/*
 * Sends backend calls as JSON POST requests from one worker thread and hands the answers back on
 * the thread that calls Pump. A public method builds a body, Send queues it as a Job, Work
 * performs the jobs one by one and puts each with its Reply into `done`, and Pump runs the
 * callbacks. The queues and their flags are guarded by `mutex`; the ticket, player id, pending
 * count and listener have no lock and belong to the calling thread. Apart from the logins, calls
 * are refused until Pump has delivered a successful login.
 */
#include "platform/services/http_backend.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

#include "foundation/bounded_json.h"
#include "foundation/log_stream.h"
#include "platform/services/answer_queue.h"
#include "platform/services/curl_library.h"
#include "platform/services/packaged_title.h"

namespace quorrel {

namespace {

using nlohmann::json;

// Limits on a single answer: 16 << 20 is 16,777,216 bytes of text, enforced by CollectAnswer, and
// 64 levels of nesting, enforced by ReadAnswer.
constexpr size_t MaxAnswerBytes = 16 << 20;
constexpr size_t MaxAnswerDepth = 64;

void Log(LogLevel level, const std::string& text) {
    LogStream::Get().Write(level, text);
}

// The caller's custom data is not known here; the delivery code in Send sets it before onError
// runs.
BackendError MakeError(int httpCode, std::string error, std::string message) {
    return BackendError{httpCode, std::move(error), std::move(message), json()};
}

// The parameter is an unsigned char because std::tolower is undefined for the negative values a
// plain char can take.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Key lists are sent only when they name something, and the profile constraints only when the
// profile itself is asked for. The parts fixed to false cannot be requested through
// PlayerInfoRequest.
json InfoRequestJson(const PlayerInfoRequest& info) {
    json request{{"GetUserAccountInfo", info.GetUserAccountInfo},
                 {"GetUserInventory", false},
                 {"GetUserVirtualCurrency", false},
                 {"GetUserData", info.GetUserData},
                 {"GetUserReadOnlyData", info.GetUserReadOnlyData},
                 {"GetCharacterInventories", false},
                 {"GetCharacterList", false},
                 {"GetTitleData", info.GetTitleData},
                 {"GetPlayerStatistics", false},
                 {"GetPlayerProfile", info.GetPlayerProfile}};
    if (!info.UserDataKeys.empty())
        request["UserDataKeys"] = info.UserDataKeys;
    if (!info.UserReadOnlyDataKeys.empty())
        request["UserReadOnlyDataKeys"] = info.UserReadOnlyDataKeys;
    if (!info.TitleDataKeys.empty())
        request["TitleDataKeys"] = info.TitleDataKeys;
    if (info.GetPlayerProfile)
        request["ProfileConstraints"] = {{"ShowDisplayName", info.ProfileShowDisplayName},
                                         {"ShowLocations", info.ProfileShowLocations}};
    return request;
}

// A time stamp of the wire format: a UTC text, or seconds from a server that sends numbers.
double ReadTime(const json& value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        if (std::optional<double> seconds = ParseUtcTimeText(value.get<std::string>()))
            return *seconds;
    // An absent, null or unreadable time counts as 0 and does not fail the whole answer.
    return 0;
}

// Null gives an empty map. Each record must hold a text under Value: `at` and `get` throw
// otherwise, and the delivery code in Send turns the exception into a BadResponse error.
// LastUpdated may be absent.
std::map<std::string, UserDataRecord> ReadUserData(const json& data) {
    std::map<std::string, UserDataRecord> records;
    if (data.is_null())
        return records;
    for (const auto& [key, record] : data.items())
        records[key] =
            UserDataRecord{record.at("Value").get<std::string>(), ReadTime(record.value("LastUpdated", json()))};
    return records;
}

// Follows the same rule for null as ReadUserData; one value that is not a text throws and so fails
// the whole answer.
std::map<std::string, std::string> ReadTexts(const json& data) {
    std::map<std::string, std::string> texts;
    if (data.is_null())
        return texts;
    for (const auto& [key, value] : data.items())
        texts[key] = value.get<std::string>();
    return texts;
}

// Uses the steady clock, so a change of the system's time cannot distort a duration.
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Carries an outcome from the worker to Pump. With Ok set, Data holds the answer; otherwise Error
// says what failed. WorkerMs covers the transfer and the parsing but not the wait in the queue.
struct Reply {
    bool Delivered = true; // false: abandoned while the backend was being destroyed
    bool Ok = false;
    json Data;
    BackendError Error;
    double WorkerMs = 0;
};

// curl calls this once for each piece of the body, so the text grows over several calls. Returning
// fewer bytes than were offered makes curl end the transfer, which Perform reports as
// ServiceUnavailable.
size_t CollectAnswer(char* bytes, size_t size, size_t count, void* target) {
    auto* text = static_cast<std::string*>(target);
    // With 16,777,000 bytes already held, a piece of 216 bytes still fits exactly and one of 217
    // is refused.
    if (text->size() + size * count > MaxAnswerBytes)
        return 0; // ends the transfer with an error
    text->append(bytes, size * count);
    return size * count;
}

// curl calls this repeatedly during a transfer, and a nonzero result makes it stop with
// CURLE_ABORTED_BY_CALLBACK. The flag is atomic because the destructor sets it while the worker
// may be inside EasyPerform.
int CheckAbandoned(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

// What an answer's text means: the data of a success, else the error it carries or names.
Reply ReadAnswer(long httpCode, const std::string& text) {
    Reply reply;
    // The check works on the raw text before the parse, so a text it refuses is never built into a
    // tree.
    if (!JsonBoundsProblem(text, MaxAnswerDepth, std::numeric_limits<size_t>::max()).empty()) {
        reply.Error = MakeError(int(httpCode), "BadResponse", "The backend's answer nests too deeply");
        return reply;
    }
    json answer = json::parse(text, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
        reply.Error = MakeError(int(httpCode), "BadResponse",
                                "The backend's answer (HTTP " + std::to_string(httpCode) + ") is not JSON");
        return reply;
    }
    // Success needs both the HTTP status and the body's own `code` to be 200: an HTTP 200 whose
    // body says 400 goes on to the error part. Null as the default lets a missing code, or one of
    // another type, simply compare unequal instead of throwing.
    if (httpCode == 200 && answer.value("code", json()) == 200 && answer.contains("data") &&
        (answer["data"].is_object() || answer["data"].is_null())) {
        reply.Ok = true;
        // Null becomes an empty object because the readers call value() and at() on it, and
        // value() throws a type error on null.
        reply.Data = answer["data"].is_null() ? json::object() : answer["data"];
        return reply;
    }
    const json error = answer.value("error", json());
    const json message = answer.value("errorMessage", json());
    const json code = answer.value("code", json());
    // An error the backend names itself keeps the code from its body: HTTP 400 with a body code of
    // 1001 is reported as 1001. The HTTP status stands in when that code is not a whole number.
    if (error.is_string()) {
        reply.Error = MakeError(code.is_number_integer() ? code.get<int>() : int(httpCode), error.get<std::string>(),
                                message.is_string() ? message.get<std::string>() : "");
        return reply;
    }
    reply.Error = MakeError(int(httpCode), "BadResponse",
                            "The backend's answer (HTTP " + std::to_string(httpCode) + ") is not a Client API answer");
    return reply;
}

} // namespace

// Holds the data of both threads. Members declared above `mutex` are either set before the worker
// starts and then left alone, or used by the calling thread only. Those below it need the lock,
// apart from the atomic `abandon`, the condition variables and the thread itself.
struct HttpBackend::State {
    // Body and Ticket are the job's own copies, so the worker never reads sessionTicket. Deliver
    // is run by Pump, not by the worker.
    struct Job {
        std::string Call;
        std::string Body;
        std::string Ticket;
        double StartUtc = 0;
        std::function<void(const Reply&)> Deliver;
    };

    explicit State(HttpBackendOptions o) : options(std::move(o)) {
        // Perform adds "/Client/" itself, so trailing slashes are removed to leave exactly one
        // between the base and Client.
        while (!options.BaseUrl.empty() && options.BaseUrl.back() == '/')
            options.BaseUrl.pop_back();
        titleId = options.TitleId;
        // Neither a refused address nor an absent library stops the construction. The worker runs
        // all the same and answers each call with an error, so callers learn of the problem
        // through onError.
        addressProblem = CheckBaseUrl(options.BaseUrl);
        if (!addressProblem.empty())
            Log(LogLevel::Error, "HTTP backend refuses the address " + options.BaseUrl + ": " + addressProblem);
        curl = UseCurlLibrary(libraryProblem);
        if (!curl)
            Log(LogLevel::Error, "HTTP backend cannot reach anyone: " + libraryProblem);
        // Started last, since the worker reads the address problem and the curl table without a
        // lock.
        worker = std::thread([this] { Work(); });
    }

    // Requests already asked still go out (a save asked just before quitting must reach the backend) for at
    // most QuitFlushSeconds in all, so a dead network cannot hold the app's quitting; what is left is abandoned.
    ~State() {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The shorter of the two settings counts, and a negative one is taken as zero: a flush
            // of 2.5 seconds with a timeout of 10 waits at most 2500 ms. Replies that arrive
            // during this wait are dropped undelivered, because Pump no longer runs.
            auto deadline =
                std::chrono::steady_clock::now() +
                std::chrono::milliseconds(long(
                    std::min(std::max(0.0, options.QuitFlushSeconds), std::max(0.0, options.TimeoutSeconds)) * 1000));
            // Both conditions are needed: a job being performed has already left `jobs` and shows
            // only in `busy`.
            idle.wait_until(lock, deadline, [this] { return jobs.empty() && !busy; });
            // Set under the lock, so the worker cannot miss it between testing its condition and
            // going to sleep. `abandon` then breaks off a transfer in progress, and the join has
            // to finish before the members the worker uses are destroyed.
            stopping = true;
        }
        abandon = true;
        wake.notify_all();
        worker.join();
    }

    HttpBackendOptions options;
    std::string addressProblem;
    const CurlLibrary* curl = nullptr; // nullptr: every call fails with libraryProblem
    std::string libraryProblem;
    std::string titleId;
    std::string playFabId;
    std::string sessionTicket; // a secret: never logged
    TimingListener timing;
    // Calls queued but not yet delivered. Send counts up and Pump counts down; the worker does not
    // touch it.
    size_t pending = 0;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle; // the worker finished what was asked
    bool busy = false;
    std::deque<Job> jobs;
    std::deque<std::pair<Job, Reply>> done;
    bool stopping = false;
    std::atomic<bool> abandon{false};
    std::thread worker;

    // Performs the jobs in the order they were queued, one at a time. The single curl handle is
    // kept between jobs, which lets curl reuse an open connection.
    void Work() {
        CURL* easy = curl ? curl->EasyInit() : nullptr;
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The condition is tested before sleeping, so a job queued while the worker was
                // busy is found even though its notification has passed.
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                // Stopping wins over queued jobs: what the destructor's wait did not get done is
                // not sent.
                if (stopping)
                    break;
                job = std::move(jobs.front());
                jobs.pop_front();
                busy = true;
            }
            auto started = std::chrono::steady_clock::now();
            // Runs without the lock, so Send and Pump are not held up by a slow network. Without a
            // curl handle each job gets a 503 reply through the normal path.
            Reply reply = easy ? Perform(easy, job)
                               : Reply{true, false, json(), MakeError(503, "ServiceUnavailable", LibraryProblem()), 0};
            reply.WorkerMs = MillisecondsSince(started);
            std::lock_guard<std::mutex> lock(mutex);
            // The reply enters `done` under the same lock that clears `busy`, so whoever sees the
            // worker idle also finds the reply there.
            if (reply.Delivered)
                done.emplace_back(std::move(job), std::move(reply));
            busy = false;
            idle.notify_all();
        }
        if (easy)
            curl->EasyCleanup(easy);
    }

    std::string LibraryProblem() const {
        // The text is empty when the library opened but EasyInit gave no handle, hence the general
        // message.
        return libraryProblem.empty() ? "The HTTP client library did not start"
                                      : "Could not reach the backend: " + libraryProblem;
    }

    Reply Perform(CURL* easy, const Job& job) {
        if (!addressProblem.empty())
            return Reply{true, false, json(), MakeError(400, "InvalidBackendAddress", addressProblem), 0};
        std::string url = options.BaseUrl + "/Client/" + job.Call;
        std::string answer;
        char errorText[CURL_ERROR_SIZE] = {};
        curl_slist* headers = curl->SlistAppend(nullptr, "Content-Type: application/json");
        headers = curl->SlistAppend(headers, "Accept: application/json");
        headers = curl->SlistAppend(headers, "X-PlayFabSDK: QuorrelHttp-" QUORREL_VERSION);
        std::string authorization;
        // Logins carry no ticket and go without this header. curl_slist_append copies the text it
        // is given, so the list does not point into `authorization`.
        if (!job.Ticket.empty()) {
            authorization = "X-Authorization: " + job.Ticket;
            headers = curl->SlistAppend(headers, authorization.c_str());
        }
        // The handle still has the previous job's options, including pointers to locals that are
        // gone, so it is cleared first and everything is set anew. Open connections survive the
        // reset.
        curl->EasyReset(easy);
        curl->EasySetopt(easy, CURLOPT_URL, url.c_str());
        curl->EasySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is not followed, so the request is not repeated to an address CheckBaseUrl
        // has not seen. The 3xx answer itself goes to ReadAnswer and ends as an error, its status
        // not being 200.
        curl->EasySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl->EasySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl->EasySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps curl from using signals for its timeouts, which is unsuitable in a program with
        // several threads.
        curl->EasySetopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl->EasySetopt(easy, CURLOPT_POST, 1L);
        // curl keeps only the pointer, so the body must live until EasyPerform returns; `job`
        // outlasts this call.
        curl->EasySetopt(easy, CURLOPT_POSTFIELDS, job.Body.c_str());
        curl->EasySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.Body.size()));
        curl->EasySetopt(easy, CURLOPT_HTTPHEADER, headers);
        curl->EasySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        // curl takes whole milliseconds, so 0.5 seconds becomes 500. A total timeout of 0 means no
        // limit to curl.
        curl->EasySetopt(easy, CURLOPT_TIMEOUT_MS, long(options.TimeoutSeconds * 1000));
        curl->EasySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(options.ConnectTimeoutSeconds * 1000));
        curl->EasySetopt(easy, CURLOPT_WRITEFUNCTION, CollectAnswer);
        curl->EasySetopt(easy, CURLOPT_WRITEDATA, &answer);
        // The progress function is called only while this option is 0; without it `abandon` could
        // not interrupt a transfer.
        curl->EasySetopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl->EasySetopt(easy, CURLOPT_XFERINFOFUNCTION, CheckAbandoned);
        curl->EasySetopt(easy, CURLOPT_XFERINFODATA, &abandon);
        curl->EasySetopt(easy, CURLOPT_ERRORBUFFER, errorText);
        CURLcode rc = curl->EasyPerform(easy);
        long httpCode = 0;
        curl->EasyGetinfo(easy, CURLINFO_RESPONSE_CODE, &httpCode);
        // The handle outlives this call, so it must let go of the list before the list is freed.
        curl->EasySetopt(easy, CURLOPT_HTTPHEADER, nullptr);
        curl->SlistFreeAll(headers);
        authorization.assign(authorization.size(), '\0');

        Reply reply;
        // The buffer holds the particular cause when curl wrote one; otherwise the general text
        // for the result code is used.
        std::string why = errorText[0] ? errorText : curl->EasyStrerror(rc);
        // The caller is going away, so Work drops this reply instead of queueing it.
        if (rc == CURLE_ABORTED_BY_CALLBACK && abandon) {
            reply.Delivered = false;
        } else if (rc == CURLE_OPERATION_TIMEDOUT) {
            reply.Error = MakeError(408, "RequestTimeout", "The backend did not answer in time: " + why);
        } else if (rc != CURLE_OK) {
            reply.Error = MakeError(503, "ServiceUnavailable", "Could not reach the backend: " + why);
        } else {
            // curl counts any complete HTTP exchange as a success, so a status such as 500 arrives
            // here too and is judged by ReadAnswer.
            reply = ReadAnswer(httpCode, answer);
        }
        return reply;
    }

    // Queues one call; `read` turns the answer's data into the result handed to onSuccess (and may throw on
    // an answer of the wrong shape).
    template <class T>
    void Send(const std::string& call, json body, bool withTicket, const json& customData,
              std::function<T(const json& data)> read, std::function<void(const T&)> onSuccess, OnError onError) {
        Job job;
        job.Call = call;
        job.Body = body.dump();
        // Taken when the call is asked: a login delivered while the job still waits does not
        // change the ticket it goes out with.
        job.Ticket = withTicket ? sessionTicket : "";
        job.StartUtc = WallClockSeconds();
        // Runs later, from Pump, when the caller's arguments are gone, so the captures own their
        // values. The plain `this` holds because State owns the queues the jobs live in.
        job.Deliver = [this, call, customData, read = std::move(read), onSuccess = std::move(onSuccess),
                       onError = std::move(onError)](const Reply& reply) {
            BackendError error = reply.Error;
            if (reply.Ok) {
                try {
                    T result = read(reply.Data);
                    Log(LogLevel::Info, "HTTP backend: " + call + " answered");
                    if (onSuccess)
                        onSuccess(result);
                    return;
                } catch (const std::exception& e) {
                    error =
                        MakeError(200, "BadResponse", "The backend's answer to " + call + " is malformed: " + e.what());
                }
            }
            // Several queued calls can fail this way in a row; testing for a ticket lets the first
            // one clear it and log the warning. After that SendLoggedIn refuses calls without
            // queueing them.
            if (error.Error == "NotAuthenticated" && error.HttpCode == 401 && !sessionTicket.empty()) {
                // The ticket is stale (expired, or the backend forgot it): play on logged out.
                sessionTicket.clear();
                Log(LogLevel::Warning, "HTTP backend: the session ended; calls need a new login");
            }
            error.CustomData = customData;
            Log(LogLevel::Error, "HTTP backend: " + call + " failed: " + error.GenerateErrorReport());
            if (onError)
                onError(error);
        };
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
        }
        // Needs no lock, since the count stays on the calling thread.
        ++pending;
        wake.notify_one();
    }

    // Returns true when there is a ticket and the call may go ahead, and false, with a log line,
    // when it is refused.
    bool NeedsLogin(const std::string& call) const {
        if (!sessionTicket.empty())
            return true;
        Log(LogLevel::Info, "HTTP backend: refused " + call + ", not logged in");
        return false;
    }

    // False means the call was refused at once: nothing was queued and neither callback will run.
    // After true, the outcome comes through a later Pump.
    template <class T>
    bool SendLoggedIn(const std::string& call, json body, std::function<T(const json&)> read,
                      std::function<void(const T&)> onSuccess, OnError onError) {
        if (!NeedsLogin(call))
            return false;
        Send<T>(call, std::move(body), true, json(), std::move(read), std::move(onSuccess), std::move(onError));
        return true;
    }

    // For calls whose answer holds nothing the caller needs. The reader ignores the data and
    // returns a placeholder `true`, because Send hands exactly one value to its success callback.
    bool SendDone(const std::string& call, json body, OnDone onSuccess, OnError onError) {
        return SendLoggedIn<bool>(
            call, std::move(body), [](const json&) { return true; },
            [onSuccess = std::move(onSuccess)](const bool&) {
                if (onSuccess)
                    onSuccess();
            },
            std::move(onError));
    }

    // The backend answers a registration with nothing; the device it now sends to is the one registered.
    bool SendPush(const std::string& call, const std::string& platform, const std::string& deviceToken,
                  bool sendConfirmation, const std::string& confirmationMessage,
                  OnResult<PushRegistrationResult> onSuccess, OnError onError) {
        // `platform` is not sent to the backend; it only goes into the result handed to onSuccess.
        return SendLoggedIn<PushRegistrationResult>(
            call,
            json{{"DeviceToken", deviceToken},
                 {"SendPushNotificationConfirmation", sendConfirmation},
                 {"ConfirmationMessage", confirmationMessage}},
            [result = PushRegistrationResult{platform, deviceToken}](const json&) { return result; },
            std::move(onSuccess), std::move(onError));
    }

    // Passes no ticket and does not ask for one, so a login is accepted while logged out and also
    // over an existing session.
    void Login(const std::string& call, json body, const PlayerInfoRequest& info, const json& customData,
               OnResult<LoginResult> onSuccess, OnError onError) {
        body["TitleId"] = titleId;
        body["InfoRequestParameters"] = InfoRequestJson(info);
        Send<LoginResult>(
            call, std::move(body), false, customData,
            [customData](const json& data) {
                LoginResult result;
                result.PlayFabId = data.at("PlayFabId").get<std::string>();
                result.SessionTicket = data.at("SessionTicket").get<std::string>();
                // The throw reaches the catch in Send, so the login is reported as BadResponse and
                // the stored player id and ticket stay as they were.
                if (result.PlayFabId.empty() || result.SessionTicket.empty())
                    throw std::runtime_error("no player id or session ticket");
                result.NewlyCreated = data.value("NewlyCreated", false);
                const json payload = data.value("InfoResultPayload", json::object());
                result.InfoResultPayload.UserData = ReadUserData(payload.value("UserData", json()));
                result.InfoResultPayload.TitleData = ReadTexts(payload.value("TitleData", json()));
                result.CustomData = customData;
                return result;
            },
            [this, onSuccess = std::move(onSuccess)](const LoginResult& result) {
                // Both are stored before onSuccess runs, so that callback can already make calls
                // that need a login.
                playFabId = result.PlayFabId;
                sessionTicket = result.SessionTicket;
                if (onSuccess)
                    onSuccess(result);
            },
            std::move(onError));
    }
};

// Returns an empty text for an acceptable address, else the reason it is refused. State runs it
// once, and Perform then answers every call with that reason and sends nothing.
std::string HttpBackend::CheckBaseUrl(const std::string& url) {
    // Bytes from 0x7f up are refused as well, so a host name with other letters must be given in
    // its ASCII form.
    for (unsigned char c : url)
        if (c <= ' ' || c >= 0x7f)
            return "the address holds spaces or control characters";
    size_t colon = url.find("://");
    if (colon == std::string::npos)
        return "the address needs a scheme, https:// (or http:// for this machine)";
    std::string scheme = Lower(url.substr(0, colon));
    std::string rest = url.substr(colon + 3);
    // With localhost:8080/api after the scheme, the authority is localhost:8080 and the host below
    // becomes localhost. Without a slash, find gives npos and the whole rest is the authority.
    std::string authority = rest.substr(0, rest.find('/'));
    if (rest.find_first_of("?#") != std::string::npos)
        return "the address may not carry a query or fragment";
    if (authority.find('@') != std::string::npos)
        return "the address may not carry a user name or password";
    std::string host = authority;
    // A bracketed IPv6 host holds colons itself, so it is cut after the bracket: [::1]:8080 gives
    // [::1]. If the closing bracket is absent, npos + 1 wraps to 0, the host becomes empty and the
    // address is refused.
    if (!host.empty() && host.front() == '[')
        host = host.substr(0, host.find(']') + 1);
    else
        host = host.substr(0, host.find(':'));
    host = Lower(host);
    if (host.empty())
        return "the address names no host";
    if (scheme == "https")
        return "";
    if (scheme == "http") {
        if (host == "127.0.0.1" || host == "localhost" || host == "[::1]")
            return "";
        return "plain http is only for this machine (127.0.0.1 or localhost); use https";
    }
    return "the scheme " + scheme + " is not https";
}

HttpBackend::HttpBackend(HttpBackendOptions options) : state(std::make_unique<State>(std::move(options))) {}
// Defaulted where State is complete, as unique_ptr needs that to delete it. Destruction can block
// while State's destructor lets queued requests go out.
HttpBackend::~HttpBackend() = default;

std::string HttpBackend::Name() const {
    return "HTTP backend";
}
std::string HttpBackend::TitleId() const {
    return state->titleId;
}
// Affects logins asked from now on; queued ones already carry their title id, and the base address
// does not change.
void HttpBackend::SetTitleId(const std::string& titleId) {
    state->titleId = titleId;
}
bool HttpBackend::IsClientLoggedIn() const {
    return !state->sessionTicket.empty();
}
// Keeps its value when the session ends, because only the ticket is cleared then; IsClientLoggedIn
// tells whether there is a session.
std::string HttpBackend::LoggedInPlayFabId() const {
    return state->playFabId;
}
size_t HttpBackend::PendingRequests() const {
    return state->pending;
}

void HttpBackend::LoginWithGoogleAccount(const std::string& serverAuthCode, bool createAccount,
                                         const PlayerInfoRequest& info, const nlohmann::json& customData,
                                         OnResult<LoginResult> onSuccess, OnError onError) {
    state->Login("LoginWithGoogleAccount", json{{"ServerAuthCode", serverAuthCode}, {"CreateAccount", createAccount}},
                 info, customData, std::move(onSuccess), std::move(onError));
}

void HttpBackend::LoginWithAndroidDeviceID(const std::string& deviceId, const std::string& deviceName,
                                           bool createAccount, const PlayerInfoRequest& info,
                                           const nlohmann::json& customData, OnResult<LoginResult> onSuccess,
                                           OnError onError) {
    state->Login("LoginWithAndroidDeviceID",
                 json{{"AndroidDeviceId", deviceId},
                      {"AndroidDevice", deviceName},
                      {"OS", "Android"},
                      {"CreateAccount", createAccount}},
                 info, customData, std::move(onSuccess), std::move(onError));
}

bool HttpBackend::GetUserData(const std::string& playFabId, const std::vector<std::string>& keys,
                              OnResult<std::map<std::string, UserDataRecord>> onSuccess, OnError onError) {
    json body{{"Keys", keys}};
    // An empty id is left out rather than sent as an empty text, and the ticket alone then
    // identifies the player.
    if (!playFabId.empty())
        body["PlayFabId"] = playFabId;
    return state->SendLoggedIn<std::map<std::string, UserDataRecord>>(
        "GetUserData", std::move(body), [](const json& data) { return ReadUserData(data.value("Data", json())); },
        std::move(onSuccess), std::move(onError));
}

bool HttpBackend::UpdateUserData(const std::map<std::string, std::string>& data, OnDone onSuccess, OnError onError) {
    return state->SendDone("UpdateUserData", json{{"Data", data}, {"Permission", "Private"}}, std::move(onSuccess),
                           std::move(onError));
}

bool HttpBackend::GetTitleData(const std::vector<std::string>& keys,
                               OnResult<std::map<std::string, std::string>> onSuccess, OnError onError) {
    return state->SendLoggedIn<std::map<std::string, std::string>>(
        "GetTitleData", json{{"Keys", keys}}, [](const json& data) { return ReadTexts(data.value("Data", json())); },
        std::move(onSuccess), std::move(onError));
}

bool HttpBackend::GetTitleNews(int count, OnResult<std::vector<TitleNewsItem>> onSuccess, OnError onError) {
    return state->SendLoggedIn<std::vector<TitleNewsItem>>(
        "GetTitleNews", json{{"Count", count}},
        [](const json& data) {
            std::vector<TitleNewsItem> news;
            // Absent members become empty texts or time 0, but a text member of another type
            // throws and fails the whole list.
            for (const auto& item : data.value("News", json::array()))
                news.push_back(TitleNewsItem{item.value("NewsId", ""), ReadTime(item.value("Timestamp", json())),
                                             item.value("Title", ""), item.value("Body", "")});
            return news;
        },
        std::move(onSuccess), std::move(onError));
}

bool HttpBackend::ExecuteCloudScript(const CloudScriptRequest& request, OnResult<CloudScriptResult> onSuccess,
                                     OnError onError) {
    json body{{"FunctionName", request.FunctionName},
              {"FunctionParameter", request.FunctionParameter},
              {"RevisionSelection", request.RevisionSelection},
              {"GeneratePlayStreamEvent", request.GeneratePlayStreamEvent}};
    // The revision number goes along only when the selection is "Specific".
    if (request.RevisionSelection == "Specific")
        body["SpecificRevision"] = request.SpecificRevision;
    return state->SendLoggedIn<CloudScriptResult>(
        "ExecuteCloudScript", std::move(body),
        [](const json& data) {
            CloudScriptResult result;
            result.FunctionResult = data.value("FunctionResult", json());
            for (const auto& line : data.value("Logs", json::array()))
                result.Logs.push_back({line.value("Level", "Info"), line.value("Message", "")});
            // A script that failed still comes in a successful answer, so onSuccess runs and the
            // failure shows up as a last log line of level Error, its name and message joined by a
            // colon.
            if (const json error = data.value("Error", json()); error.is_object())
                result.Logs.push_back({"Error", error.value("Error", "") + ": " + error.value("Message", "")});
            return result;
        },
        std::move(onSuccess), std::move(onError));
}

bool HttpBackend::UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics, OnDone onSuccess,
                                         OnError onError) {
    // Starts as an array, so an empty `statistics` is sent as [] and not as null.
    json list = json::array();
    for (const auto& update : statistics)
        list.push_back({{"StatisticName", update.StatisticName}, {"Value", update.Value}});
    return state->SendDone("UpdatePlayerStatistics", json{{"Statistics", list}}, std::move(onSuccess),
                           std::move(onError));
}

bool HttpBackend::AndroidDevicePushNotificationRegistration(const std::string& deviceToken, bool sendConfirmation,
                                                            const std::string& confirmationMessage,
                                                            OnResult<PushRegistrationResult> onSuccess,
                                                            OnError onError) {
    return state->SendPush("AndroidDevicePushNotificationRegistration", "Android", deviceToken, sendConfirmation,
                           confirmationMessage, std::move(onSuccess), std::move(onError));
}

bool HttpBackend::RegisterForIOSPushNotification(const std::string& deviceToken, bool sendConfirmation,
                                                 const std::string& confirmationMessage,
                                                 OnResult<PushRegistrationResult> onSuccess, OnError onError) {
    return state->SendPush("RegisterForIOSPushNotification", "iOS", deviceToken, sendConfirmation, confirmationMessage,
                           std::move(onSuccess), std::move(onError));
}

bool HttpBackend::GetLeaderboard(const std::string& statisticName, int startPosition, int maxResults,
                                 OnResult<std::vector<LeaderboardRow>> onSuccess, OnError onError) {
    return state->SendLoggedIn<std::vector<LeaderboardRow>>(
        "GetLeaderboard",
        json{{"StatisticName", statisticName}, {"StartPosition", startPosition}, {"MaxResultsCount", maxResults}},
        [](const json& data) {
            std::vector<LeaderboardRow> rows;
            // Rows keep the order of the answer, and Position is the backend's own number, not one
            // counted here.
            for (const auto& row : data.value("Leaderboard", json::array()))
                rows.push_back({row.value("PlayFabId", ""), row.value("DisplayName", ""), row.value("StatValue", 0),
                                row.value("Position", 0)});
            return rows;
        },
        std::move(onSuccess), std::move(onError));
}

void HttpBackend::Pump() {
    std::deque<std::pair<State::Job, Reply>> due;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        // The replies are moved out so that callbacks run without the lock: a callback may ask a
        // new call, and Send locks the same mutex, which is not recursive. Replies finished
        // meanwhile wait for the next Pump.
        due.swap(state->done);
    }
    for (auto& [job, reply] : due) {
        // Counted down before the delivery, so a callback that looks at PendingRequests does not
        // find its own call in it.
        --state->pending;
        auto started = std::chrono::steady_clock::now();
        job.Deliver(reply);
        // The last two values are separate times: the worker's for the request, and this thread's
        // for reading the result and running the callback.
        if (state->timing)
            state->timing("/Client/" + job.Call, job.StartUtc, reply.WorkerMs, MillisecondsSince(started));
    }
}

// Blocks until the worker has nothing left to do, with no time limit of its own. It delivers
// nothing: the replies lie in `done`, and Pump must be called to run the callbacks.
void HttpBackend::WaitForAnswers() {
    std::unique_lock<std::mutex> lock(state->mutex);
    state->idle.wait(lock, [this] { return state->jobs.empty() && !state->busy; });
}

// Pump reads the listener without a lock, so it must be set on the thread that pumps. An empty one
// turns the timing reports off.
void HttpBackend::SetTimingListener(TimingListener listener) {
    state->timing = std::move(listener);
}

} // namespace quorrel
