// The update service against a real HTTP server on loopback, with its own signing keys and a stand-in
// for the privileged installer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "loopback_server.h"
#include "release_check.h"
#include "signing.h"
#include "stand_in_installer.h"
#include "update_service.h"

namespace dw {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using testing::bytes_of;

// States are compared as whole JSON objects, so a key that is absent differs from one that is
// false. An up-to-date state is recognized by having nothing but "current".
const json kLooking = {{"current", "0.1.0"}, {"looking", true}};
const json kUpToDate = {{"current", "0.1.0"}};
const json kFailed = {{"current", "0.1.0"}, {"failed", true}};
// "ready" is false while the package is on its way and true once it can be installed;
// "asks_password" is expected only with the latter.
json downloading(const std::string& v) { return {{"current", "0.1.0"}, {"version", v}, {"ready", false}}; }
json ready(const std::string& v) {
  return {{"current", "0.1.0"}, {"version", v}, {"ready", true}, {"asks_password", true}};
}

const char* kManifestPath = "/downloads/latest.json";

// A port on loopback that nothing listens on.
unsigned closed_port() {
  // Binding to port 0 lets the system choose a free port, and getsockname() reads back which one.
  // listen() is never called, so connecting is refused. One case uses such a port as the endpoint;
  // another redirects to it over https, where "Could not connect" shows that the redirect was
  // followed.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  // The socket address holds the port in network byte order.
  return ntohs(address.sin_port);
}

// Collects the lines that the service reports. A line may be written on another thread while the
// test reads, hence the lock and the copy that lines() returns.
class Diagnostics {
 public:
  // The function keeps a pointer to this object, so the object has to outlive the service that was
  // given it.
  UpdateService::Diagnostics sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class UpdateServiceTest : public ::testing::Test {
 protected:
  UpdateSettings settings() {
    UpdateSettings s;
    s.current_version = "0.1.0";
    s.endpoint = server.url(kManifestPath);
    s.public_key = signer.public_key();
    s.target = "linux-x86_64";
    s.limits.timeout_seconds = 60;  // a loaded machine still answers in time; the stall cases shorten it
    // The command is read at this moment, so a test that wants another installer must replace it
    // before it calls settings() or service().
    s.installer = installer->command();
    return s;
  }

  // Destroys the service of an earlier call, so a reference from that call must not be used again.
  // The callback counts restarts instead of ending the program.
  UpdateService& service(UpdateSettings s) {
    service_ = std::make_unique<UpdateService>(std::move(s), [this] { ++restarts; }, diagnostics.sink());
    return *service_;
  }
  UpdateService& service() { return service(settings()); }

  // The one platform listed is the target that settings() asks for. The signature may be empty or
  // wrong; nothing is checked here.
  static std::string manifest(const std::string& version, const std::string& url, const std::string& signature) {
    return json{{"version", version},
                {"notes", "Notes."},
                {"pub_date", "2026-12-01T10:00:00Z"},
                {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}}
        .dump();
  }
  std::string package_path(const std::string& version) { return "/packages/driftwork_" + version + "_amd64.deb"; }
  Bytes package_of(const std::string& version) { return bytes_of("package of " + version); }
  // The package of `version` signed by the program's key as that version and its file name.
  std::string signed_as(const std::string& version, testing::SignatureKind kind = testing::SignatureKind::Prehashed) {
    // The signed file name is taken from the path the package is served at, so the two agree: for
    // 0.2.0, driftwork_0.2.0_amd64.deb. Signing the same version again must give the same text,
    // since the installation test signs afresh to compare with what the installer received.
    return signer.sign(package_of(version), kind,
                       release_comment(version, fs::path(package_path(version)).filename().string()));
  }
  // A manifest offering `version`, whose package is served and signed by the program's key.
  void offer(const std::string& version) {
    server.serve(package_path(version), package_of(version));
    offer_manifest(version, signed_as(version));
  }
  void offer_manifest(const std::string& version, const std::string& signature) {
    server.serve(kManifestPath, manifest(version, server.url(package_path(version)), signature));
  }

  // Waits for a state that only a finished check stores (or the one `until` asks for).
  json wait_for(const std::function<bool(const json&)>& until) {
    // The limit keeps a check that never ends from hanging the run. It matches the service's
    // 60-second timeout in settings(), which the stall cases shorten to 1 second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    json record;
    while (std::chrono::steady_clock::now() < deadline) {
      record = service_->state();
      if (until(record)) return record;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Does not end the test: the last state is returned, and the caller's own comparison then
    // reports as well.
    ADD_FAILURE() << "the state stayed " << record.dump();
    return record;
  }
  json settle() {
    // A check has ended when the state is neither looking nor a version with "ready" false. The
    // contains() test must come first, because reading an absent key of a const object is not
    // allowed. Calling this straight after recheck() works because recheck() has already put the
    // state back to looking, so the previous result is not taken for the new one.
    return wait_for([](const json& r) { return !r.contains("looking") && !(r.contains("ready") && !r["ready"]); });
  }

  // Members are destroyed in reverse order. service_ is declared last so that it goes first, while
  // the server it talks to, the diagnostics and the restart counter still exist.
  testing::LoopbackServer server;
  testing::SigningKey signer;
  std::unique_ptr<testing::StandInInstaller> installer = std::make_unique<testing::StandInInstaller>();
  Diagnostics diagnostics;
  int restarts = 0;

 private:
  std::unique_ptr<UpdateService> service_;
};

TEST_F(UpdateServiceTest, IsLookingBeforeTheFirstCheckEnds) {
  EXPECT_EQ(service().state(), kLooking);
}

// Every outcome of a check: the state it ends in and the diagnostic line it writes.
TEST_F(UpdateServiceTest, EndsEachCheckInTheStateItsAnswerCallsFor) {
  const testing::SigningKey stranger;
  const std::string endpoint = server.url(kManifestPath);
  // The stalled answer announces 100 MiB: the manifest's limit is lifted so that the wait is what ends it.
  const auto stalls_after_a_second = [](UpdateSettings& s) {
    // A single silent second is enough to end the read.
    s.limits.timeout_seconds = 1;
    s.manifest_max_bytes = s.limits.max_bytes;
  };
  // The package "package of 0.2.0" has 16 bytes, twice this limit.
  const auto package_limit = [](UpdateSettings& s) { s.limits.max_bytes = 8; };
  // 0.2.0's package, offered with this signature.
  const auto offer_020 = [&](const std::string& signature) {
    // The package and its address are right here, so the signature passed in decides the outcome.
    server.serve(package_path("0.2.0"), package_of("0.2.0"));
    offer_manifest("0.2.0", signature);
  };
  const auto signed_020 = [&](const std::string& comment) {
    // Right key and right bytes with a free choice of comment, so these cases get past the
    // signature itself and fail on what the comment says.
    return signer.sign(package_of("0.2.0"), testing::SignatureKind::Prehashed, comment);
  };
  const std::string download_failed = "update download: " + server.url(package_path("0.2.0")) + ": ";
  struct Case {
    std::string what;
    std::function<void()> arrange;
    json state;
    std::string line;  // the start of the one diagnostic line; empty for none
    // Runs after settings() has filled in the usual values, so a case changes only what it is
    // about.
    std::function<void(UpdateSettings&)> adjust = [](UpdateSettings&) {};
  };
  // The versions follow semantic versioning: 0.2.0-rc.1 is newer than 0.1.0, but 0.1.0-rc.2 comes
  // before 0.1.0 and so is no update. The version is compared before a package is looked for:
  // 0.0.1 without a package for this target ends up to date, while 0.2.0 without one is a failure.
  const std::vector<Case> cases = {
      {"a newer version", [&] { offer("0.2.0"); }, ready("0.2.0"), ""},
      {"a newer pre-release", [&] { offer("0.2.0-rc.1"); }, ready("0.2.0-rc.1"), ""},
      {"a newer version signed the plain way",
       [&] { server.serve(package_path("0.3.0"), package_of("0.3.0"));
             // Same key and comment as the usual signature, differing only in the kind, so both
             // kinds have to be accepted.
             offer_manifest("0.3.0", signed_as("0.3.0", testing::SignatureKind::Plain)); },
       ready("0.3.0"), ""},
      {"the same version", [&] { offer("0.1.0"); }, kUpToDate, ""},
      {"an older version", [&] { offer("0.0.9"); }, kUpToDate, ""},
      {"a pre-release of this version", [&] { offer("0.1.0-rc.2"); }, kUpToDate, ""},
      {"an older version with no package for this target",
       [&] { server.serve(kManifestPath, R"({"version": "0.0.1", "platforms": {}})"); }, kUpToDate, ""},
      {"a signature of other bytes", [&] { offer_020(signer.sign(bytes_of("something else"))); }, kFailed,
       download_failed + "the signature does not match the package"},
      {"a signature by another key", [&] { offer_020(stranger.sign(package_of("0.2.0"))); }, kFailed,
       download_failed + "the signature was made with another key"},
      {"an older release's package offered as the newer version",
       [&] { offer_020(signed_020("driftwork 0.0.9 driftwork_0.2.0_amd64.deb")); }, kFailed,
       download_failed + "the package is signed as version 0.0.9, not 0.2.0"},
      {"a package signed as another file", [&] { offer_020(signed_020("driftwork 0.2.0 driftwork_0.2.0_arm64.deb")); },
       kFailed, download_failed + "the package is signed as driftwork_0.2.0_arm64.deb, not as the file at this address"},
      {"a signature that names no version", [&] { offer_020(signer.sign(package_of("0.2.0"))); }, kFailed,
       download_failed + "the signature's trusted comment names no version and package file"},
      {"no signature at all", [&] { offer_020(""); }, kFailed,
       download_failed + "the signature is not in the minisign format"},
      {"a malformed manifest", [&] { server.serve(kManifestPath, "{\"version\": \"0.2.0\""); }, kFailed,
       "update check: " + endpoint + ": the manifest is not a JSON object"},
      {"a manifest version that is not a version",
       [&] { server.serve(kManifestPath, manifest("next", server.url("/p.deb"), "")); }, kFailed,
       "update check: the manifest's version next is not a semantic version"},
      {"no package for this target",
       [&] { server.serve(kManifestPath, R"({"version": "0.2.0", "platforms": {"darwin-aarch64": {}}})"); },
       kFailed, "update check: the manifest offers 0.2.0 with no package for linux-x86_64"},
      {"a package address that is no web address",
       [&] { server.serve(kManifestPath, manifest("0.2.0", "file:///etc/passwd", "")); }, kFailed,
       "update check: the package address file:///etc/passwd is not a web address"},
      {"a package address with a line break in it",
       [&] { server.serve(kManifestPath, manifest("0.2.0", server.url("/p\nupdate install: done"), "")); }, kFailed,
       "update download: " + server.url("/p update install: done: ")},
      {"no manifest (404)", [] {}, kFailed, "update check: " + endpoint + ": the site answered 404 Not Found"},
      {"a failing site (500)", [&] { server.serve(kManifestPath, "oops", 500); }, kFailed,
       "update check: " + endpoint + ": the site answered 500 Internal Server Error"},
      {"a missing package (404)",
       [&] { server.serve(kManifestPath, manifest("0.2.0", server.url("/gone.deb"), signer.sign(bytes_of("x")))); },
       kFailed, "update download: " + server.url("/gone.deb") + ": the site answered 404 Not Found"},
      {"a stalled manifest", [&] { server.stall(kManifestPath); }, kFailed,
       "update check: " + endpoint + ": Socket I/O timed out", stalls_after_a_second},
      {"a stalled package",
       [&] { server.stall(package_path("0.2.0")); offer_manifest("0.2.0", signed_as("0.2.0")); },
       kFailed, "update download: " + server.url(package_path("0.2.0")) + ": Socket I/O timed out",
       stalls_after_a_second},
      // The per-read timeout never fires on a drip; the deadline over the whole answer does.
      {"a manifest that drips a byte at a time", [&] { server.drip(kManifestPath, 100); }, kFailed,
       "update check: " + endpoint + ": no whole answer within 1 s",
       [](UpdateSettings& s) { s.manifest_deadline_seconds = 1; s.manifest_max_bytes = s.limits.max_bytes; }},
      {"a package that drips a byte at a time",
       [&] { server.drip(package_path("0.2.0"), 100); offer_manifest("0.2.0", signed_as("0.2.0")); },
       kFailed, "update download: " + server.url(package_path("0.2.0")) + ": no whole answer within 1 s",
       [](UpdateSettings& s) { s.limits.deadline_seconds = 1; }},
      {"a manifest sent on to plain http",
       [&] { server.redirect(kManifestPath, server.url("/elsewhere.json")); server.serve("/elsewhere.json", "{}"); }, kFailed,
       "update check: " + endpoint + ": the site sent it on to " + server.url("/elsewhere.json") +
           ", which is not an https address"},
      {"a manifest sent on by a relative address, which stays on plain http",
       [&] { server.redirect(kManifestPath, "/elsewhere.json", 301); }, kFailed,
       "update check: " + endpoint + ": the site sent it on to /elsewhere.json, which is not an https address"},
      {"a package sent on to plain http",
       [&] { server.redirect(package_path("0.2.0"), server.url("/mirror.deb"), 307);
             // The mirror has the right package and the signature below is valid, so the plain
             // http address is the one thing left to refuse.
             server.serve("/mirror.deb", package_of("0.2.0"));
             offer_manifest("0.2.0", signed_as("0.2.0")); },
       kFailed, "update download: " + server.url(package_path("0.2.0")) + ": the site sent it on to " +
                    server.url("/mirror.deb") + ", which is not an https address"},
      {"a manifest sent on to https, which is followed",
       [&] { server.redirect(kManifestPath, "https://127.0.0.1:" + std::to_string(closed_port()) + "/latest.json"); },
       kFailed, "update check: " + endpoint + ": Could not connect"},
      {"a manifest over its size limit", [&] { offer("0.2.0"); }, kFailed,
       "update check: " + endpoint + ": the site sent more than 64 bytes",
       [](UpdateSettings& s) { s.manifest_max_bytes = 64; }},
      {"a package over its size limit", [&] { offer("0.2.0"); }, kFailed,
       "update download: " + server.url(package_path("0.2.0")) + ": the site sent more than 8 bytes", package_limit},
      {"a package over its size limit that does not announce its size",
       [&] { server.serve_unannounced(package_path("0.2.0"), package_of("0.2.0"));
             // Without an announced length the limit has to be applied to the bytes as they
             // arrive: 16 of them against a limit of 8.
             offer_manifest("0.2.0", signed_as("0.2.0")); },
       kFailed, "update download: " + server.url(package_path("0.2.0")) + ": the site sent more than 8 bytes",
       package_limit},
      {"a package that does not announce its size",
       [&] { server.serve_unannounced(package_path("0.2.0"), package_of("0.2.0"));
             // The same answer under the usual limits, which shows that an unannounced length is
             // no failure in itself.
             offer_manifest("0.2.0", signed_as("0.2.0")); },
       ready("0.2.0"), ""},
      {"a closed port", [] {}, kFailed, "update check: http://127.0.0.1:",
       [](UpdateSettings& s) { s.endpoint = "http://127.0.0.1:" + std::to_string(closed_port()) + kManifestPath; }},
      {"a malformed built-in key", [&] { offer("0.2.0"); }, kFailed,
       "update check: the update public key is not a minisign public key",
       [](UpdateSettings& s) { s.public_key = "RWQ="; }},
      {"this program's version is not a version", [&] { offer("0.2.0"); }, kFailed,
       "update check: this program's version dev is not a semantic version",
       [](UpdateSettings& s) { s.current_version = "dev"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The diagnostics object is shared by the cases and keeps growing, so each case looks at how
    // many lines were added.
    const auto before = diagnostics.lines().size();
    // Clearing comes before arranging, or a path set up by an earlier case would still answer; the
    // 404 case relies on finding nothing there.
    server.clear();
    c.arrange();
    UpdateSettings s = settings();
    c.adjust(s);
    service(s).start_check();
    json expected = c.state;
    // The constants say 0.1.0, but one case runs the program as version "dev", and the state has
    // to report that one.
    expected["current"] = s.current_version;
    EXPECT_EQ(settle(), expected);
    // Read as soon as the state has settled, so the service must write its line before it stores
    // the final state; the other way round, this could miss it.
    const auto lines = diagnostics.lines();
    if (c.line.empty()) {
      EXPECT_EQ(lines.size(), before);
    } else {
      // Must hold before lines.back() is used. Being an ASSERT, it also skips the remaining cases.
      ASSERT_EQ(lines.size(), before + 1);
      // Only the start is compared, as some lines go on with details. In the case with a line
      // break in the address, the expected text has a space there, so an address cannot start a
      // diagnostic line of its own.
      EXPECT_TRUE(lines.back().starts_with(c.line)) << lines.back();
    }
    EXPECT_FALSE(installer->ran()) << "nothing is installed by a check";
  }
}

// HTTPS is checked as usual: a site whose certificate nothing vouches for gets no further than the check.
TEST_F(UpdateServiceTest, RefusesASiteWhoseCertificateIsNotTrusted) {
  testing::TempFolder dir;
  const auto pem = dir.path() / "site.pem";
  ASSERT_EQ(std::system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj "
                         "/CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " + pem.string() + " -out " +
                         pem.string() + ".crt 2>/dev/null && cat " + pem.string() + ".crt >> " + pem.string())
                            .c_str()),
            0);
  testing::LoopbackServer tls_site(pem.string());
  tls_site.serve(kManifestPath, manifest("0.2.0", tls_site.url("/p.deb"), signer.sign(bytes_of("p"))));
  tls_site.serve("/p.deb", bytes_of("p"));
  UpdateSettings s = settings();
  s.endpoint = tls_site.url(kManifestPath);
  service(s).start_check();
  EXPECT_EQ(settle(), kFailed);
  ASSERT_EQ(diagnostics.lines().size(), 1u);
  EXPECT_EQ(diagnostics.lines()[0], "update check: " + s.endpoint + ": Unacceptable TLS certificate");
  // The connection is given up during the TLS handshake, before a request is sent, so the site
  // never sees the path.
  EXPECT_EQ(tls_site.requests(kManifestPath), 0);
}

TEST_F(UpdateServiceTest, ShowsTheVersionWhileItsPackageDownloads) {
  offer("0.2.0");
  // Has to follow offer(), which sets the same path to answer at once.
  server.hold(package_path("0.2.0"), package_of("0.2.0"));
  auto& s = service();
  s.start_check();
  // Once the package request is held, the manifest has been read and the download cannot finish,
  // so the state below is not a matter of timing.
  server.wait_for_held(package_path("0.2.0"));
  EXPECT_EQ(s.state(), downloading("0.2.0"));

  s.recheck();  // a check is running: nothing changes
  EXPECT_EQ(s.install().error(), kStillDownloading);
  EXPECT_EQ(s.state(), downloading("0.2.0"));

  server.release(package_path("0.2.0"));
  EXPECT_EQ(settle(), ready("0.2.0"));
  // One request for each path shows that the recheck() above started nothing, which the state
  // alone could not tell.
  EXPECT_EQ(server.requests(kManifestPath), 1);
  EXPECT_EQ(server.requests(package_path("0.2.0")), 1);
}

TEST_F(UpdateServiceTest, RechecksOnlyAfterACheckEnded) {
  auto& s = service(settings());
  s.start_check();
  EXPECT_EQ(settle(), kFailed);  // the site has no manifest yet

  // The version is the one already running, so the check ends without looking at the package, and
  // the empty signature does not matter.
  server.hold(kManifestPath, bytes_of(manifest("0.1.0", server.url("/p.deb"), "")));
  s.recheck();
  EXPECT_EQ(s.state(), kLooking);
  // Makes sure the second check has really reached the site before recheck() is called again.
  server.wait_for_held(kManifestPath);
  s.recheck();  // looking: no second check
  EXPECT_EQ(s.state(), kLooking);
  server.release(kManifestPath);
  EXPECT_EQ(settle(), kUpToDate);
  // The first check's request counts as well, although it was answered 404.
  EXPECT_EQ(server.requests(kManifestPath), 2);

  offer("0.2.0");
  s.recheck();
  EXPECT_EQ(settle(), ready("0.2.0"));
  s.recheck();  // ready: nothing to do
  EXPECT_EQ(s.state(), ready("0.2.0"));
  // One more for the check that found 0.2.0; the recheck() in the ready state added none.
  EXPECT_EQ(server.requests(kManifestPath), 3);
}

TEST_F(UpdateServiceTest, InstallWithoutAReadyPackageFailsAndKeepsTheState) {
  offer("0.1.0");
  auto& s = service();
  s.start_check();
  EXPECT_EQ(settle(), kUpToDate);
  const Reply reply = s.install();
  EXPECT_TRUE(reply.failed());
  // Spelled out here, while other tests use kStillDownloading, so the wording itself is checked
  // once. The same sentence is given when nothing is downloading, as here.
  EXPECT_EQ(reply.error(), "The update is still downloading.");
  EXPECT_EQ(s.state(), kUpToDate);  // not `Looking` with no check to end it
  EXPECT_FALSE(installer->ran());

  server.serve(kManifestPath, "", 500);
  s.recheck();
  EXPECT_EQ(settle(), kFailed);
  EXPECT_EQ(s.install().error(), kStillDownloading);
  EXPECT_EQ(s.state(), kFailed);
  s.recheck();  // still possible from here
  EXPECT_EQ(settle(), kFailed);
  // The first check and the two rechecks. The refused install() calls asked the site for nothing.
  EXPECT_EQ(server.requests(kManifestPath), 3);
  EXPECT_EQ(restarts, 0);
}

TEST_F(UpdateServiceTest, InstallsTheVerifiedPackageThenRestarts) {
  offer("0.2.0");
  auto& s = service();
  s.start_check();
  EXPECT_EQ(settle(), ready("0.2.0"));
  const Reply reply = s.install();
  EXPECT_FALSE(reply.failed()) << reply.error();
  // install() returns after the installer has finished and the restart was asked for, so nothing
  // has to be waited for here.
  EXPECT_EQ(restarts, 1);
  // The release goes to the installer's standard input: the manifest's signature line, then the package.
  EXPECT_EQ(installer->received(), signed_as("0.2.0") + "\n" + "package of 0.2.0");
  EXPECT_EQ(installer->args(), "--stand-in\n0.2.0\n");
  EXPECT_EQ(s.state(), kLooking);  // the package was taken out; the program is restarting
  EXPECT_TRUE(diagnostics.lines().empty());
}

TEST_F(UpdateServiceTest, AFailedInstallationFailsWithTheSiteSentenceAndEndsFailed) {
  // Replaced before service() is called, because the settings copy the command of the installer
  // that exists then.
  installer = std::make_unique<testing::StandInInstaller>(1);
  offer("0.2.0");
  auto& s = service();
  s.start_check();
  EXPECT_EQ(settle(), ready("0.2.0"));
  const Reply reply = s.install();
  EXPECT_TRUE(reply.failed());
  // The user gets a general sentence, while the program, its exit code and what it said go to the
  // diagnostics checked below.
  EXPECT_EQ(reply.error(), "The update could not be installed. The site has the new version to download.");
  EXPECT_EQ(restarts, 0);
  ASSERT_EQ(diagnostics.lines().size(), 1u);
  EXPECT_EQ(diagnostics.lines()[0],
            "update install: " + installer->command()[0] + ": Child process exited with code 1: E: the stand-in refuses");
  EXPECT_EQ(s.state(), kFailed);

  // A failed installation uses up the package, so trying again takes a new check. The site still
  // offers 0.2.0, which is why the recheck below downloads it again and ends ready.
  EXPECT_EQ(s.install().error(), kStillDownloading);  // the package is gone
  s.recheck();
  EXPECT_EQ(settle(), ready("0.2.0"));  // and comes back with a recheck
}

}  // namespace
}  // namespace dw
