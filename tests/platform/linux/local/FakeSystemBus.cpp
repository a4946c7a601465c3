#include "FakeSystemBus.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ostrel::platform::linux_os::testing {

namespace {

const sd_bus_vtable kManagerTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("ListUnits", "", "a(ssssssouso)", TFakeSystemBus::ListUnits, 0),
    SD_BUS_METHOD("ListUnitFiles", "", "a(ss)", TFakeSystemBus::ListUnitFiles, 0),
    SD_BUS_METHOD("StartUnit", "ss", "o", TFakeSystemBus::StartStopUnit, 0),
    SD_BUS_METHOD("StopUnit", "ss", "o", TFakeSystemBus::StartStopUnit, 0),
    SD_BUS_VTABLE_END};

const sd_bus_vtable kLogindTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("ListSessions", "", "a(susso)", TFakeSystemBus::ListSessions, 0),
    SD_BUS_VTABLE_END};

int Reply(sd_bus_message* call, const std::function<int(sd_bus_message*)>& fill) {
  sd_bus_message* reply = nullptr;
  int result = sd_bus_message_new_method_return(call, &reply);
  if (result >= 0)
    result = fill(reply);
  if (result >= 0)
    result = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return result < 0 ? result : 1;
}

} // namespace

TFakeValue FakeText(std::string value) {
  return {"s", [value](sd_bus_message* m) { return sd_bus_message_append(m, "s", value.c_str()); }};
}

TFakeValue FakeExecStart(std::string program, std::vector<std::string> arguments) {
  return {"a(sasbttttuii)", [program, arguments](sd_bus_message* m) {
            int r = sd_bus_message_open_container(m, 'a', "(sasbttttuii)");
            if (r >= 0)
              r = sd_bus_message_open_container(m, 'r', "sasbttttuii");
            if (r >= 0)
              r = sd_bus_message_append(m, "s", program.c_str());
            if (r >= 0)
              r = sd_bus_message_open_container(m, 'a', "s");
            for (const auto& argument : arguments)
              if (r >= 0)
                r = sd_bus_message_append(m, "s", argument.c_str());
            if (r >= 0)
              r = sd_bus_message_close_container(m);
            if (r >= 0)
              r = sd_bus_message_append(m, "bttttuii", 0, std::uint64_t{0}, std::uint64_t{0},
                                        std::uint64_t{0}, std::uint64_t{0}, 0U, 0, 0);
            if (r >= 0)
              r = sd_bus_message_close_container(m);
            if (r >= 0)
              r = sd_bus_message_close_container(m);
            return r;
          }};
}

TFakeSystemBus::TFakeSystemBus() = default;

TFakeSystemBus::~TFakeSystemBus() {
  FStop = true;
  if (FThread.joinable())
    FThread.join();
  if (FDaemon > 0) {
    ::kill(FDaemon, SIGTERM);
    ::waitpid(FDaemon, nullptr, 0);
  }
  if (!FDirectory.empty()) {
    ::unlink((FDirectory + "/bus").c_str());
    ::unlink((FDirectory + "/bus.conf").c_str());
    ::unlink((FDirectory + "/daemon.log").c_str());
    ::rmdir(FDirectory.c_str());
  }
}

bool TFakeSystemBus::Start(std::string& error) {
  char pattern[] = "/tmp/ostrel-fakebus-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    error = "no temporary directory";
    return false;
  }
  FDirectory = pattern;
  const std::string socket = FDirectory + "/bus";
  FAddress = "unix:path=" + socket;
  {
    std::ofstream config(FDirectory + "/bus.conf");
    config << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>custom</type><listen>"
           << FAddress
           << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
              "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
              "</policy></busconfig>\n";
  }
  const std::string configArgument = "--config-file=" + FDirectory + "/bus.conf";
  const char* daemon = "/usr/bin/dbus-daemon";
  if (::access(daemon, X_OK) != 0) {
    error = "dbus-daemon is not installed";
    return false;
  }
  char* const argv[] = {const_cast<char*>(daemon), const_cast<char*>(configArgument.c_str()),
                        const_cast<char*>("--nofork"), const_cast<char*>("--nopidfile"), nullptr};
  // Its complaints (it may not raise its file limit here) go to a log beside its socket.
  const std::string log = FDirectory + "/daemon.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const int spawned = ::posix_spawn(&FDaemon, daemon, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    FDaemon = -1;
    error = "dbus-daemon does not start";
    return false;
  }
  struct stat status {};
  for (int round = 0; round < 100 && ::stat(socket.c_str(), &status) != 0; ++round)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (::stat(socket.c_str(), &status) != 0) {
    error = "dbus-daemon made no socket";
    return false;
  }
  FThread = std::thread([this] { Serve(); });
  for (int round = 0; round < 100 && FReady == 0; ++round)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (FReady != 1)
    error = FReady == 0 ? "the fake services do not come up" : FServeError;
  return FReady == 1;
}

void TFakeSystemBus::Serve() {
  sd_bus* bus = nullptr;
  int r = sd_bus_new(&bus);
  if (r >= 0)
    r = sd_bus_set_address(bus, FAddress.c_str());
  if (r >= 0)
    r = sd_bus_set_bus_client(bus, 1);
  if (r >= 0)
    r = sd_bus_start(bus);
  if (r >= 0 && OwnSystemd) {
    r = sd_bus_request_name(bus, "org.freedesktop.systemd1", 0);
    if (r >= 0)
      r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/systemd1",
                                   "org.freedesktop.systemd1.Manager", kManagerTable, this);
    if (r >= 0)
      r = sd_bus_add_fallback(bus, nullptr, "/org/freedesktop/systemd1/unit", GetProperty, this);
  }
  if (r >= 0 && OwnLogind) {
    r = sd_bus_request_name(bus, "org.freedesktop.login1", 0);
    if (r >= 0)
      r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/login1",
                                   "org.freedesktop.login1.Manager", kLogindTable, this);
    if (r >= 0)
      r = sd_bus_add_fallback(bus, nullptr, "/org/freedesktop/login1/session", GetProperty, this);
  }
  if (r < 0) {
    FServeError = "the fake services do not register on the bus";
    FReady = -1;
    sd_bus_flush_close_unref(bus);
    return;
  }
  FReady = 1;
  while (!FStop) {
    r = sd_bus_process(bus, nullptr);
    if (r < 0)
      break;
    if (r == 0)
      sd_bus_wait(bus, 50000);
  }
  sd_bus_flush_close_unref(bus);
}

std::vector<std::string> TFakeSystemBus::Jobs() {
  const std::lock_guard guard(FJobsLock);
  return FJobs;
}

int TFakeSystemBus::ListUnits(sd_bus_message* call, void* self, sd_bus_error*) {
  auto& fake = *static_cast<TFakeSystemBus*>(self);
  if (fake.Hang)
    return 1; // no answer: the caller waits for its time-out
  return Reply(call, [&](sd_bus_message* m) {
    int r = sd_bus_message_open_container(m, 'a', "(ssssssouso)");
    for (const auto& unit : fake.Units)
      if (r >= 0)
        r = sd_bus_message_append(m, "(ssssssouso)", unit.Name.c_str(), unit.Description.c_str(),
                                  unit.LoadState.c_str(), unit.ActiveState.c_str(), "running", "",
                                  unit.Path.c_str(), 0U, "", "/");
    return r >= 0 ? sd_bus_message_close_container(m) : r;
  });
}

int TFakeSystemBus::ListUnitFiles(sd_bus_message* call, void* self, sd_bus_error*) {
  auto& fake = *static_cast<TFakeSystemBus*>(self);
  return Reply(call, [&](sd_bus_message* m) {
    int r = sd_bus_message_open_container(m, 'a', "(ss)");
    for (const auto& [path, state] : fake.UnitFiles)
      if (r >= 0)
        r = sd_bus_message_append(m, "(ss)", path.c_str(), state.c_str());
    return r >= 0 ? sd_bus_message_close_container(m) : r;
  });
}

int TFakeSystemBus::StartStopUnit(sd_bus_message* call, void* self, sd_bus_error* error) {
  auto& fake = *static_cast<TFakeSystemBus*>(self);
  const char* name = nullptr;
  const char* mode = nullptr;
  int r = sd_bus_message_read(call, "ss", &name, &mode);
  if (r < 0)
    return r;
  if (fake.DeniedUnits.count(name) != 0)
    return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "Access denied");
  const TFakeUnit* known = nullptr;
  for (const auto& unit : fake.Units)
    known = unit.Name == name ? &unit : known;
  if (known != nullptr && known->LoadState == "masked")
    return sd_bus_error_setf(error, "org.freedesktop.systemd1.UnitMasked", "Unit %s is masked.",
                             name);
  if (known == nullptr)
    return sd_bus_error_setf(error, "org.freedesktop.systemd1.NoSuchUnit", "Unit %s not found.",
                             name);
  {
    const std::lock_guard guard(fake.FJobsLock);
    fake.FJobs.push_back(std::string(sd_bus_message_get_member(call)) + " " + name + " " + mode);
  }
  return sd_bus_reply_method_return(call, "o", "/org/freedesktop/systemd1/job/1");
}

int TFakeSystemBus::ListSessions(sd_bus_message* call, void* self, sd_bus_error*) {
  auto& fake = *static_cast<TFakeSystemBus*>(self);
  if (fake.Hang)
    return 1;
  return Reply(call, [&](sd_bus_message* m) {
    int r = sd_bus_message_open_container(m, 'a', "(susso)");
    for (const auto& session : fake.Sessions)
      if (r >= 0)
        r = sd_bus_message_append(m, "(susso)", session.Id.c_str(), session.Uid,
                                  session.User.c_str(), session.Seat.c_str(), session.Path.c_str());
    return r >= 0 ? sd_bus_message_close_container(m) : r;
  });
}

int TFakeSystemBus::GetProperty(sd_bus_message* call, void* self, sd_bus_error* error) {
  auto& fake = *static_cast<TFakeSystemBus*>(self);
  if (!sd_bus_message_is_method_call(call, "org.freedesktop.DBus.Properties", "Get"))
    return 0;
  const char* interface = nullptr;
  const char* name = nullptr;
  const int r = sd_bus_message_read(call, "ss", &interface, &name);
  if (r < 0)
    return r;
  const auto found = fake.Properties.find(std::string(sd_bus_message_get_path(call)) + "|" +
                                          interface + "." + name);
  if (found == fake.Properties.end())
    return sd_bus_error_setf(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "No such property %s", name);
  return Reply(call, [&](sd_bus_message* m) {
    int result = sd_bus_message_open_container(m, 'v', found->second.Signature.c_str());
    if (result >= 0)
      result = found->second.Append(m);
    return result >= 0 ? sd_bus_message_close_container(m) : result;
  });
}

} // namespace ostrel::platform::linux_os::testing
