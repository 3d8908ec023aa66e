// The remote configuration read over https: a TLS server started here on 127.0.0.1 (openssl's
// own test server, with a certificate made for this run and trusted through the CA setting)
// serves the values; every way a fetch can fail leaves the values as they were; a slow server
// never holds up a frame.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/services/file_remote_config.h"
#include "tests/support/temp_folder.h"

namespace triform {
namespace {

using Clock = std::chrono::steady_clock;

// A socket on 127.0.0.1; listen() makes it a server that never answers.
class LocalSocket {
public:
    LocalSocket() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t size = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~LocalSocket() { close(); }
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;
    int port() const { return port_; }
    void listen() { ::listen(fd_, 4); }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// openssl s_server in a folder, serving its files (-WWW) on a free port of 127.0.0.1, with a
// certificate for 127.0.0.1 made for this run. It stops when the test ends, and by itself
// after 60 s whatever happens.
class TlsServer {
public:
    explicit TlsServer(const std::filesystem::path& folder) : folder_(folder) {
        const std::string make =
            "cd '" + folder.string() +
            "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
            "-keyout key.pem -out cert.pem -days 1 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return;
        LocalSocket free;
        port_ = free.port();
        free.close();
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(folder.c_str()) != 0) ::_exit(127);
            const std::string accept = "127.0.0.1:" + std::to_string(port_);
            ::execlp("timeout", "timeout", "60", "openssl", "s_server", "-quiet", "-WWW", "-accept",
                     accept.c_str(), "-cert", "cert.pem", "-key", "key.pem",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (pid_ > 0 && !accepts(port_) && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ready_ = pid_ > 0 && accepts(port_);
    }
    ~TlsServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    bool ready() const { return ready_; }
    std::string address(const std::string& file) const {
        return "https://127.0.0.1:" + std::to_string(port_) + "/" + file;
    }
    std::filesystem::path certificate() const { return folder_ / "cert.pem"; }
    void serve(const std::string& file, const std::string& text) const {
        test::TempFolder::write(folder_ / file, text);
    }

private:
    std::filesystem::path folder_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool ready_ = false;
};

class HttpsRemoteConfig : public ::testing::Test {
protected:
    void SetUp() override {
        server.serve("remote.json", "{\"ShowAdsAndroid\": false, \"GameEasy\": true}");
        if (!server.ready()) GTEST_SKIP() << "openssl could not start a local TLS server";
        remote.setDefaults({{"ShowAdsAndroid", true}, {"GameEasy", false}});
    }

    // Fetches from `request` and runs frames of real time until the answer comes (at most
    // 15 s); the outcome, or nothing.
    std::optional<FetchOutcome> fetchFrom(HttpsRequest request) {
        remote.serveFromHttps(std::move(request));
        std::optional<FetchOutcome> outcome;
        remote.fetch(0, [&](FetchOutcome o) { outcome = o; });
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (!outcome && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            now += 0.005;
            remote.update(now);
        }
        return outcome;
    }
    HttpsRequest trusted(const std::string& file = "remote.json") const {
        return {server.address(file), server.certificate(), 5};
    }
    bool logged(const std::string& part) const {
        for (const auto& line : journal.lines())
            if (line.starts_with("log-error ") && line.find(part) != std::string::npos) return true;
        return false;
    }

    test::TempFolder dir;
    test::TempFolder served;
    TlsServer server{served.path()};
    Journal journal;
    FileRemoteConfig remote{dir / "remote_config.json", journal};
    double now = 0;
};

TEST_F(HttpsRemoteConfig, ATrustedServerServesItsValues) {
    EXPECT_EQ(fetchFrom(trusted()), FetchOutcome::Completed);
    EXPECT_EQ(remote.lastFetchStatus(), FetchStatus::Success);
    remote.activate({});
    EXPECT_FALSE(remote.getBool("ShowAdsAndroid"));
    EXPECT_TRUE(remote.getBool("GameEasy"));
}

TEST_F(HttpsRemoteConfig, AFailedFetchKeepsTheValues) {
    ASSERT_EQ(fetchFrom(trusted()), FetchOutcome::Completed);
    remote.activate({});
    ASSERT_FALSE(remote.getBool("ShowAdsAndroid"));

    LocalSocket nobody;  // bound, not listening: the connection is refused
    LocalSocket silent;  // listening, never answering: the timeout ends it
    silent.listen();
    const struct {
        const char* name;
        HttpsRequest request;
        const char* logPart;
    } cases[] = {
        {"untrusted certificate", {server.address("remote.json"), {}, 5}, "certificate"},
        {"nobody listening",
         {"https://127.0.0.1:" + std::to_string(nobody.port()) + "/remote.json", {}, 5},
         "cannot read https://127.0.0.1"},
        {"no answer in time",
         {"https://127.0.0.1:" + std::to_string(silent.port()) + "/remote.json", {}, 0.5},
         "cannot read https://127.0.0.1"},
        {"plain http", {"http://127.0.0.1/remote.json", {}, 5}, "only https addresses"},
        {"damaged answer", trusted("damaged.json"), "line 1"},
        // openssl's test server answers a missing file with a line of text, not JSON.
        {"no such document", trusted("missing.json"), "missing.json"},
    };
    server.serve("damaged.json", "{\"ShowAdsAndroid\": tru");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        EXPECT_EQ(fetchFrom(c.request), FetchOutcome::Failed);
        EXPECT_EQ(remote.lastFetchStatus(), FetchStatus::Failure);
        EXPECT_EQ(remote.lastFetchFailure(), FetchFailure::Error);
        EXPECT_TRUE(logged(c.logPart)) << (journal.lines().empty() ? "" : journal.lines().back());
        remote.activate({});
        EXPECT_FALSE(remote.getBool("ShowAdsAndroid"));
    }
}

TEST_F(HttpsRemoteConfig, ASlowServerNeverHoldsUpAFrame) {
    LocalSocket silent;
    silent.listen();
    remote.serveFromHttps(
        {"https://127.0.0.1:" + std::to_string(silent.port()) + "/r.json", {}, 2});
    bool answered = false;
    remote.fetch(0, [&](FetchOutcome) { answered = true; });
    bool available = false;
    remote.checkAvailability([&](RemoteAvailability) { available = true; });
    for (int frame = 1; frame <= 3; ++frame) remote.update(frame / 60.0);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(available);  // asked after the fetch: answered after it, in order
    EXPECT_EQ(remote.lastFetchStatus(), FetchStatus::Pending);
}

// Quitting while a server keeps a fetch waiting once waited out the whole timeout (27 s of a
// 30 s one): closing the service ends the read at once. A server that never answers and a
// minute's timeout; the close must come well within it.
TEST(HttpsRemoteConfigClosing, ClosingDuringAFetchEndsItAtOnce) {
    LocalSocket silent;
    silent.listen();
    test::TempFolder dir;
    Journal journal;
    auto remote = std::make_unique<FileRemoteConfig>(dir / "remote_config.json", journal);
    remote->serveFromHttps(
        {"https://127.0.0.1:" + std::to_string(silent.port()) + "/r.json", {}, 60});
    bool answered = false;
    remote->fetch(0, [&](FetchOutcome) { answered = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the worker is waiting
    remote->update(1);
    ASSERT_FALSE(answered);
    const auto start = Clock::now();
    remote.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(answered) << "a closed service calls nothing back";
}

}  // namespace
}  // namespace triform
