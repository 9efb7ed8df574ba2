/*
 * Serves the updater's check, download and install commands: each validates its arguments on the
 * calling thread, then hands the work to a Workers thread that answers the call. Check fetches the
 * metadata and its minisign signature over HTTPS under one deadline, verifies the signature before
 * parsing anything, and registers a Candidate in the resource table, returning its rid. Download
 * and install look the candidate up by rid and move it through its stages under the candidate's
 * mutex, so at most one task works on a candidate at a time. A successful install records its
 * version, which raises the floor that every later check and install must exceed.
 */
#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

#include "commands.h"
#include "services/services.h"
#include "update/installer.h"
#include "update/minisign.h"
#include "update/semver.h"
#include "update/update_metadata.h"

namespace hallwerk {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
namespace msg = update_messages;

// What the page's update port asks for; used when a call names no time-out.
constexpr std::chrono::milliseconds default_check_timeout{15000};
// Two minutes for one package, whereas the check's 15 s must cover both the metadata fetch and the
// signature fetch, which share a single deadline.
constexpr std::chrono::milliseconds default_download_timeout{120000};
// Progress is reported in batches: at most every 100 ms or 256 KiB.
constexpr std::size_t progress_batch_bytes = std::size_t{256} * 1024;
constexpr std::chrono::milliseconds progress_interval{100};

UpdateError error(std::string_view message, UpdateCode code) {
  return {std::string(message), code};
}
// Every signature failure and every package that is larger than announced is reported with this
// one code.
UpdateError untrusted(std::string_view message) {
  return error(message, UpdateCode::untrusted_artifact);
}

void reject(const Responder& responder, const UpdateError& failure) {
  responder.reject(failure.message, update_code_name(failure.code));
}

// Time-outs are milliseconds from 1 to 2^32 - 1.
std::optional<std::chrono::milliseconds> timeout_of(const json& call_args,
                                                    std::chrono::milliseconds fallback) {
  // An absent time-out takes the fallback. A present one that args::u32 does not yield, or one of
  // 0, gives nullopt, which both callers answer as invalid arguments. For example, {"timeout":
  // 5000} gives 5 s and {"timeout": 0} is refused.
  if (!call_args.contains("timeout")) return fallback;
  const auto timeout = args::u32(call_args, "timeout");
  if (!timeout || *timeout == 0) return std::nullopt;
  return std::chrono::milliseconds(*timeout);
}

// A candidate: checked -> downloading -> downloaded -> installing ->
// installed. A failed download returns it to checked, a failed installation
// to downloaded.
enum class Stage { checked, downloading, downloaded, installing, installed };

// Shared by the handle in the resource table and by any task running on it. version, notes and
// package are set in run_check before the candidate is shared, and tasks read them without the
// lock; stage and verified change only under mutex.
struct Candidate {
  std::string version;
  std::optional<std::string> notes;
  UpdatePackage package;

  std::mutex mutex;
  Stage stage = Stage::checked;
  // The verified package, held until it is installed or the handle closed.
  std::shared_ptr<const std::vector<std::uint8_t>> verified;
  // Set once by closing the handle; running transfers stop.
  std::atomic<bool> closed = false;
};

// The page's handle on a candidate and its bytes.
class CandidateHandle final : public Resource {
 public:
  explicit CandidateHandle(std::shared_ptr<Candidate> candidate)
      : candidate_(std::move(candidate)) {}
  CandidateHandle(const CandidateHandle&) = delete;
  CandidateHandle& operator=(const CandidateHandle&) = delete;
  CandidateHandle(CandidateHandle&&) = delete;
  CandidateHandle& operator=(CandidateHandle&&) = delete;
  // Runs when the resource table drops the handle. With closed set, take refuses the candidate,
  // and a running download aborts at its next progress poll and has its outcome discarded. The
  // reset drops only this reference: an install already running holds its own shared_ptr to the
  // bytes.
  ~CandidateHandle() override {
    const std::scoped_lock lock(candidate_->mutex);
    candidate_->closed = true;
    candidate_->verified.reset();
  }

  [[nodiscard]] const std::shared_ptr<Candidate>& candidate() const { return candidate_; }

 private:
  std::shared_ptr<Candidate> candidate_;
};

// Runs tasks off the main thread; when it goes away it asks running tasks to
// stop and waits for them.
class Workers {
 public:
  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  Workers(Workers&&) = delete;
  Workers& operator=(Workers&&) = delete;
  // stopping_ is set before the lock is taken, so running transfers see it through their cancel
  // handler and end. Every thread still listed is then joined, whether it has finished or not.
  ~Workers() {
    stopping_ = true;
    const std::scoped_lock lock(mutex_);
    for (auto& worker : workers_) worker.thread.join();
  }

  // Starts the task on a thread of its own; false when no thread could be
  // started (the task is then dropped unrun). Tasks catch their own
  // failures; anything else that escapes one ends it quietly.
  bool run(std::function<void()> task) noexcept {
    try {
      const std::scoped_lock lock(mutex_);
      // Finished threads are joined and dropped each time a task is started, so the list holds
      // only running threads and those that ended since the last run.
      workers_.remove_if([](Worker& worker) {
        if (!worker.done->load()) return false;
        worker.thread.join();
        return true;
      });
      // The thread sets this flag after its task, so run can tell a finished thread from a running
      // one without blocking in join.
      auto done = std::make_shared<std::atomic<bool>>(false);
      std::thread thread([task = std::move(task), done] {
        try {
          task();
        } catch (...) {
          // The task's call is answered all the same: a responder that
          // nobody used rejects its call when it goes away.
        }
        *done = true;
      });
      workers_.push_back(Worker{std::move(thread), std::move(done)});
      return true;
    } catch (...) {
      return false;
    }
  }

  // Polled by the cancel handler of every fetch, so transfers end when the service goes away.
  [[nodiscard]] bool stopping() const { return stopping_; }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex mutex_;
  std::list<Worker> workers_;
  std::atomic<bool> stopping_ = false;
};

// Each verifier failure becomes an untrusted-artifact error with its own message. comment_mismatch
// breaks out of the switch to the last message, which is also the result for any value not listed.
UpdateError signature_failure(MinisignFailure failure) {
  switch (failure) {
    case MinisignFailure::legacy_algorithm:
      return untrusted(msg::signature_legacy);
    case MinisignFailure::unknown_algorithm:
      return untrusted(msg::signature_malformed);
    case MinisignFailure::other_key:
      return untrusted(msg::signature_other_key);
    case MinisignFailure::content_mismatch:
      return untrusted(msg::signature_mismatch);
    case MinisignFailure::comment_mismatch:
      break;
  }
  return untrusted(msg::signature_comment_forged);
}

// Verifies a signature and that its trusted comment is exactly the expected
// one.
std::optional<UpdateError> verify(const MinisignPublicKey& key, const MinisignSignature& signature,
                                  std::span<const std::uint8_t> content,
                                  std::string_view expected_comment) {
  const auto outcome = verify_minisign(key, signature, content);
  if (const auto* failure = std::get_if<MinisignFailure>(&outcome)) {
    return signature_failure(*failure);
  }
  // On success the verifier yields the trusted comment. A valid signature whose comment is not the
  // expected text, for instance one made for another version, is still refused.
  if (std::get<std::string>(outcome) != expected_comment) {
    return untrusted(msg::signature_comment_mismatch);
  }
  return std::nullopt;
}

// Download progress in batches.
class ProgressEvents {
 public:
  explicit ProgressEvents(EventSink sink) : sink_(std::move(sink)) {}

  void started(std::uint64_t length) const {
    sink_.send({{"event", "Started"}, {"data", {{"contentLength", length}}}});
  }
  // Example: 64 KiB pieces arrive within 100 ms of the last event. The fourth piece brings
  // pending_ to 256 KiB, and one Progress event of 262144 is sent. A single 1 KiB piece arriving
  // 100 ms or more after the last event is sent alone.
  void received(std::size_t length) {
    pending_ += length;
    const auto now = Clock::now();
    if (pending_ >= progress_batch_bytes || now - last_sent_ >= progress_interval) flush();
  }
  // Sends nothing when no bytes are pending. Calling it after the body is complete therefore adds
  // at most one last, partial batch.
  void flush() {
    if (pending_ == 0) return;
    sink_.send({{"event", "Progress"}, {"data", {{"chunkLength", pending_}}}});
    pending_ = 0;
    last_sent_ = Clock::now();
  }
  void finished() const { sink_.send({{"event", "Finished"}}); }

 private:
  EventSink sink_;
  std::size_t pending_ = 0;
  // Starts when the object is built in download(), so the first interval is counted from the
  // call's arrival.
  Clock::time_point last_sent_ = Clock::now();
};

class UpdateService {
 public:
  // A pubkey or current version that fails to parse leaves key_ or current_ empty. Each check then
  // reports the failure, rather than construction failing.
  UpdateService(UpdateServiceOptions options, ResourceTable& resources)
      : options_(std::move(options)),
        key_(parse_public_key_setting(options_.pubkey)),
        current_(parse_version_text(options_.current_version)),
        transfers_ready_(prepare_https_fetch()),
        resources_(resources) {
    // Done once, before any install can run; an empty installed path skips it.
    if (!options_.installed_path.empty()) remove_staging_leftovers(options_.installed_path);
  }

  void check(const InvokeCall& call) {
    const auto timeout = timeout_of(call.args, default_check_timeout);
    // Both checks must pass. An unknown member or an unusable time-out answers invalid_arguments
    // without starting a thread.
    if (!args::only_members(call.args, {"timeout"}) || !timeout) {
      call.responder.reject(invoke_errors::invalid_arguments);
      return;
    }
    const bool started =
        workers_.run([this, responder = call.responder, deadline = Clock::now() + *timeout] {
          try {
            auto outcome = run_check(deadline);
            if (const auto* failure = std::get_if<UpdateError>(&outcome)) {
              reject(responder, *failure);
            } else {
              responder.resolve(std::get<json>(outcome));
            }
          } catch (...) {
            // Anything thrown by run_check or by the responder still leaves the call answered.
            responder.reject(invoke_errors::service_failed);
          }
        });
    // The task never ran, so the call is answered here instead.
    if (!started) call.responder.reject(invoke_errors::service_failed);
  }

  void download(const InvokeCall& call) {
    const auto rid = args::u32(call.args, "rid");
    const auto channel = args::u32(call.args, "onEvent");
    const auto timeout = timeout_of(call.args, default_download_timeout);
    if (!rid || !channel || !timeout ||
        !args::only_members(call.args, {"rid", "onEvent", "timeout"})) {
      call.responder.reject(invoke_errors::invalid_arguments);
      return;
    }
    // take marks the candidate as downloading under its lock. Until this task ends, a second
    // download or an install on the same rid is refused as busy.
    auto candidate = take(*rid, Stage::checked, Stage::downloading, call.responder);
    if (!candidate) return;
    // mutable because received and flush change the batch state held in events.
    const bool started = workers_.run([this, candidate, responder = call.responder,
                                       events = ProgressEvents(EventSink(call.events, *channel)),
                                       deadline = Clock::now() + *timeout]() mutable {
      try {
        auto outcome = run_download(*candidate, events, deadline);
        // The outcome is applied under the candidate's lock, so it cannot interleave with closing
        // the handle. A handle closed during the transfer gets candidate_closed whatever the
        // outcome, and its stage stays at downloading because take refuses a closed candidate
        // anyway.
        const std::scoped_lock lock(candidate->mutex);
        if (candidate->closed) {
          reject(responder, error(msg::candidate_closed, UpdateCode::unavailable));
        } else if (auto* failure = std::get_if<UpdateError>(&outcome)) {
          candidate->stage = Stage::checked;
          reject(responder, *failure);
        } else {
          // Kept behind a shared_ptr so that install can take a reference under the lock and read
          // the bytes without holding it.
          candidate->verified = std::make_shared<const std::vector<std::uint8_t>>(
              std::get<std::vector<std::uint8_t>>(std::move(outcome)));
          candidate->stage = Stage::downloaded;
          responder.resolve(nullptr);
        }
      } catch (...) {
        give_back(*candidate, Stage::checked, responder);
      }
    });
    if (!started) give_back(*candidate, Stage::checked, call.responder);
  }

  void install(const InvokeCall& call) {
    const auto rid = args::u32(call.args, "rid");
    if (!rid || !args::only_members(call.args, {"rid"})) {
      call.responder.reject(invoke_errors::invalid_arguments);
      return;
    }
    auto candidate = take(*rid, Stage::downloaded, Stage::installing, call.responder);
    if (!candidate) return;
    // The task keeps its own reference. Closing the handle during the install resets verified, but
    // does not free the bytes run_install reads.
    std::shared_ptr<const std::vector<std::uint8_t>> package;
    {
      const std::scoped_lock lock(candidate->mutex);
      package = candidate->verified;
    }
    const bool started = workers_.run([this, candidate, package, responder = call.responder] {
      try {
        const auto failure = run_install(*candidate, *package);
        const std::scoped_lock lock(candidate->mutex);
        // The verified bytes stay in place, so the same package can be installed again.
        if (failure) {
          candidate->stage = Stage::downloaded;
          reject(responder, *failure);
        } else {
          // No take starts from installed, so the handle can afterwards only be closed.
          candidate->stage = Stage::installed;
          candidate->verified.reset();
          responder.resolve(nullptr);
        }
      } catch (...) {
        give_back(*candidate, Stage::downloaded, responder);
      }
    });
    if (!started) give_back(*candidate, Stage::downloaded, call.responder);
  }

 private:
  // The candidate behind a handle, moved from one stage to the next; nothing
  // (and the call answered) when there is none or it is elsewhere.
  std::shared_ptr<Candidate> take(std::uint32_t rid, Stage from, Stage to,
                                  const Responder& responder) {
    // A rid under which get_as finds no CandidateHandle is answered as an unknown candidate.
    const auto handle = resources_.get_as<CandidateHandle>(rid);
    if (!handle) {
      reject(responder, error(msg::unknown_candidate, UpdateCode::unavailable));
      return nullptr;
    }
    // The handle's own shared_ptr. The copy returned keeps the candidate alive for the task even
    // after the handle is closed.
    const auto& candidate = handle->candidate();
    const std::scoped_lock lock(candidate->mutex);
    if (candidate->closed) {
      reject(responder, error(msg::candidate_closed, UpdateCode::unavailable));
      return nullptr;
    }
    if (candidate->stage != from) {
      reject(responder, error(msg::candidate_busy, UpdateCode::unavailable));
      return nullptr;
    }
    candidate->stage = to;
    return candidate;
  }

  // A task that failed on its own, or never started: the candidate returns
  // to the stage it came from, so that it can be tried again or closed.
  static void give_back(Candidate& candidate, Stage stage, const Responder& responder) {
    {
      const std::scoped_lock lock(candidate.mutex);
      // Only a stage still in progress is restored. The check stops give_back from undoing a stage
      // the task already set: if resolve throws after a download set downloaded, the stage stays
      // downloaded.
      if (candidate.stage == Stage::downloading || candidate.stage == Stage::installing) {
        candidate.stage = stage;
      }
    }
    responder.reject(invoke_errors::service_failed);
  }

  // The version below which nothing is offered or installed: the running
  // one, or the one this process has installed since it started. Needs a
  // valid running version.
  [[nodiscard]] SemanticVersion floor() {
    // The lock is needed because a check on one worker thread can read installed_ while an install
    // on another writes it.
    const std::scoped_lock lock(installed_mutex_);
    return installed_ ? *installed_ : *current_;
  }

  // Bundles the URL, the deadline, the byte cap, the error to return when the cap is passed, and
  // the configured extra trust.
  [[nodiscard]] FetchRequest request(std::string url, Clock::time_point deadline,
                                     std::size_t max_bytes, UpdateError too_large) const {
    return FetchRequest{std::move(url), deadline, max_bytes, std::move(too_large),
                        options_.extra_trust};
  }

  // No start or data handler; the fetch is cancelled only when the service is stopping.
  [[nodiscard]] FetchHandlers plain_handlers() const {
    return FetchHandlers{{}, {}, [this] { return workers_.stopping(); }};
  }

  [[nodiscard]] UpdateAudience audience() const { return {options_.product, options_.bundle_id}; }

  std::variant<json, UpdateError> run_check(Clock::time_point deadline) {
    // All three are checked on each call, so a bad setting fails every check with its own message.
    if (!key_) return error(msg::key_unusable, UpdateCode::unavailable);
    if (!current_) return error(msg::metadata_version, UpdateCode::unavailable);
    if (!transfers_ready_) return error(msg::transfers_unprepared, UpdateCode::unavailable);

    // An oversized metadata document counts as invalid metadata, while an oversized signature file
    // counts as untrusted.
    auto document =
        https_fetch(request(options_.endpoint, deadline, max_metadata_bytes,
                            error(msg::metadata_too_large, UpdateCode::invalid_metadata)),
                    plain_handlers());
    if (auto* failure = std::get_if<UpdateError>(&document)) return *failure;
    // The same deadline covers this second fetch. If the metadata used 14.5 s of the default 15 s,
    // 0.5 s remains here.
    auto signature_file =
        https_fetch(request(options_.endpoint + ".minisig", deadline, max_signature_file_bytes,
                            untrusted(msg::signature_malformed)),
                    plain_handlers());
    if (auto* failure = std::get_if<UpdateError>(&signature_file)) return *failure;

    // Nothing in the metadata is used before its signature holds.
    const auto& bytes = std::get<std::vector<std::uint8_t>>(document);
    const auto& signature_bytes = std::get<std::vector<std::uint8_t>>(signature_file);
    const auto signature = parse_signature_file(std::string_view(
        reinterpret_cast<const char*>(signature_bytes.data()), signature_bytes.size()));
    if (!signature) return untrusted(msg::signature_malformed);
    // Verified without the expected-comment check, because that comment depends on the version
    // inside the metadata, which is known only after parsing.
    const auto outcome = verify_minisign(*key_, *signature, bytes);
    if (const auto* failure = std::get_if<MinisignFailure>(&outcome)) {
      return signature_failure(*failure);
    }

    auto parsed = parse_update_metadata(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        options_.platform);
    if (auto* failure = std::get_if<UpdateError>(&parsed)) return *failure;
    auto& metadata = std::get<UpdateMetadata>(parsed);
    // Yields an expiry only when the trusted comment fits the audience and the signed version;
    // otherwise the document is refused as untrusted.
    const auto expires =
        metadata_comment_expiry(std::get<std::string>(outcome), audience(), metadata.version);
    if (!expires) return untrusted(msg::signature_comment_mismatch);
    // A document past its expiry may be a replay that hides newer releases.
    if (std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) >= *expires) {
      return error(msg::metadata_expired, UpdateCode::invalid_metadata);
    }

    // Only a newer version is offered: an older or equal one (a replayed
    // metadata document among them, or a version older than one installed
    // meanwhile) means there is no update.
    const auto offered = parse_version_text(metadata.version);
    // Example: with a floor of 1.4.0, an offered 1.4.0 compares equal and resolves to null, while
    // 1.5.0 compares greater and goes on.
    if (compare_versions(*offered, floor()) != std::strong_ordering::greater) return json(nullptr);
    // Checked only after the version, so an older release that lacks a package for this platform
    // is simply no update.
    if (!metadata.package) return error(msg::metadata_platform, UpdateCode::invalid_metadata);

    auto candidate = std::make_shared<Candidate>();
    candidate->version = metadata.version;
    candidate->notes = metadata.notes;
    candidate->package = std::move(*metadata.package);
    // The resource table takes the handle. Its rid is what download and install later name.
    const std::uint32_t rid = resources_.add(std::make_shared<CandidateHandle>(candidate));
    return json{{"rid", rid},
                {"currentVersion", options_.current_version},
                {"version", metadata.version},
                {"body", metadata.notes ? json(*metadata.notes) : json(nullptr)}};
  }

  std::variant<std::vector<std::uint8_t>, UpdateError> run_download(Candidate& candidate,
                                                                    ProgressEvents& events,
                                                                    Clock::time_point deadline) {
    const UpdatePackage& package = candidate.package;
    // Example for on_start, with a package.size of 1000: an announced 1200 is untrusted, an
    // announced 800 is too short, and no announcement starts the download with 1000.
    FetchHandlers handlers{
        [&](std::optional<std::uint64_t> announced) -> std::optional<UpdateError> {
          if (announced && *announced > package.size) return untrusted(msg::package_too_large);
          if (announced && *announced < package.size) {
            return error(msg::package_too_short, UpdateCode::network);
          }
          // Reports the size from the signed metadata, not the announced length.
          events.started(package.size);
          return std::nullopt;
        },
        [&](std::span<const std::uint8_t> piece) { events.received(piece.size()); },
        [&] { return candidate.closed || workers_.stopping(); },
    };
    // The cap is the signed size, so the body can never grow past it.
    auto body = https_fetch(request(package.url, deadline, static_cast<std::size_t>(package.size),
                                    untrusted(msg::package_too_large)),
                            handlers);
    if (auto* failure = std::get_if<UpdateError>(&body)) return *failure;
    auto& bytes = std::get<std::vector<std::uint8_t>>(body);
    events.flush();
    // Catches a short body whose length was never announced. Finished is sent only for a complete
    // body.
    if (bytes.size() < package.size) return error(msg::package_too_short, UpdateCode::network);
    events.finished();

    if (!key_) return error(msg::key_unusable, UpdateCode::unavailable);
    // The expected comment binds the signature to this audience, this version and this platform.
    if (auto failure =
            verify(*key_, package.signature, bytes,
                   package_trusted_comment(audience(), candidate.version, options_.platform))) {
      return *failure;
    }
    return std::move(bytes);
  }

  std::optional<UpdateError> run_install(const Candidate& candidate,
                                         std::span<const std::uint8_t> package) {
    // One installation at a time, and each newer than what is in place: a
    // candidate checked before another was installed cannot roll it back.
    const std::scoped_lock installing(install_mutex_);
    const auto version = parse_version_text(candidate.version);
    // current_ is checked here because floor dereferences it.
    if (!version || !current_ ||
        compare_versions(*version, floor()) != std::strong_ordering::greater) {
      return error(msg::not_newer_than_installed, UpdateCode::unavailable);
    }
    // installed_ changes only after the program was installed successfully.
    if (auto failure = install_program(options_.installed_path, package)) return failure;
    // Taken while install_mutex_ is still held, so the next install compares against this version.
    const std::scoped_lock lock(installed_mutex_);
    installed_ = *version;
    return std::nullopt;
  }

  const UpdateServiceOptions options_;
  // Empty when the pubkey setting could not be parsed.
  const std::optional<MinisignPublicKey> key_;
  const std::optional<SemanticVersion> current_;
  const bool transfers_ready_;
  // Must outlive the service, which the router's handlers keep alive.
  ResourceTable& resources_;
  std::mutex install_mutex_;
  std::mutex installed_mutex_;
  // The version this process installed last; nothing before the first.
  std::optional<SemanticVersion> installed_;
  // Last member: stopped and joined first, while everything they use exists.
  Workers workers_;
};

}  // namespace

// Only the first endpoint is used, and it is empty when none is configured.
UpdateServiceOptions update_service_options(const AppContext& context, std::string installed_path) {
  const auto& updater = context.config.updater;
  UpdateServiceOptions options;
  options.endpoint = updater.endpoints.empty() ? std::string() : updater.endpoints.front();
  options.pubkey = updater.pubkey;
  options.current_version = context.package.version;
  options.product = context.package.package_name;
  options.bundle_id = context.config.identifier;
  options.installed_path = std::move(installed_path);
  // Only the first extra certificate is used. It applies to its host, and its PEM is appended to
  // the system bundle.
  if (!context.config.extra_trusted_certificates.empty()) {
    const auto& trusted = context.config.extra_trusted_certificates.front();
    options.extra_trust = ExtraTrust{trusted.host, system_certificates_with(trusted.pem)};
  }
  return options;
}

void register_update_service(InvokeRouter& router, UpdateServiceOptions options,
                             ResourceTable& resources) {
  // One service is shared by the three handlers, so candidates, workers and the installed version
  // are common to all of them.
  const auto service = std::make_shared<UpdateService>(std::move(options), resources);
  router.add(commands::updater_check, [service](const InvokeCall& call) { service->check(call); });
  router.add(commands::updater_download,
             [service](const InvokeCall& call) { service->download(call); });
  router.add(commands::updater_install,
             [service](const InvokeCall& call) { service->install(call); });
}

}  // namespace hallwerk
