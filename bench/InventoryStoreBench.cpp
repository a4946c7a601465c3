// Storing a /16 scan result (65,536 live devices) in the inventory: the first scan (every device
// new) and the next one (every device compared with the stored one). SQLite always; PostgreSQL
// when OSTREL_BENCH_POSTGRES_URL names a database whose inventory may be emptied.
#include "core/inventory/InventoryLocation.h"
#include "platform/linux/inventory/InventoryStores.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace ostrel;

constexpr int kDevices = 65536;

std::vector<model::TNetObject> Slash16() {
  std::vector<model::TNetObject> devices;
  devices.reserve(kDevices);
  for (int i = 0; i < kDevices; ++i) {
    model::TNetObject device;
    device.IPv4 = net::TIPv4::FromOctets(10, 1, static_cast<std::uint8_t>(i / 256),
                                         static_cast<std::uint8_t>(i % 256));
    device.IPv4Address = net::IPv4ToStr(device.IPv4);
    device.MACAddress = fmt::format("00-11-32-01-{:02X}-{:02X}", i / 256, i % 256);
    device.MACVendor = "Synology Incorporated";
    device.Name = fmt::format("host-{}.lab.example", i);
    device.TCPPorts = "22,80,443";
    device.PingTime = 1;
    device.ALive = true;
    devices.push_back(std::move(device));
  }
  return devices;
}

std::vector<net::TIPv4> Range() {
  std::vector<net::TIPv4> addresses;
  for (int i = 0; i < kDevices; ++i)
    addresses.push_back(net::TIPv4::FromOctets(10, 1, static_cast<std::uint8_t>(i / 256),
                                               static_cast<std::uint8_t>(i % 256)));
  return addresses;
}

// Iteration 1 stores into an empty inventory; the state is reset between iterations outside the
// timing.
void StoreSlash16(benchmark::State& state, const inventory::TInventoryLocation& location,
                  const std::function<void()>& empty, bool secondScan) {
  const auto devices = Slash16();
  const auto range = Range();
  for (auto _ : state) {
    state.PauseTiming();
    empty();
    auto store =
        platform::linux_os::OpenInventoryStore(location, inventory::TInventoryAccess::Write);
    inventory::TScanRecord scan;
    scan.Targets = "10.1.0.0/16";
    scan.Source = "range";
    scan.Ended = 1'800'000'000;
    if (secondScan)
      store->StoreScan(scan, devices, range);
    state.ResumeTiming();
    const auto outcomes = store->StoreScan(scan, devices, range);
    benchmark::DoNotOptimize(outcomes.size());
  }
  state.SetItemsProcessed(state.iterations() * kDevices);
}

const std::filesystem::path& SqliteFile() {
  static const std::filesystem::path kFile =
      std::filesystem::temp_directory_path() /
      ("ostrel-bench-inventory-" + std::to_string(::getpid()) + ".sqlite");
  return kFile;
}

void EmptySqlite() {
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(SqliteFile().string() + suffix);
}

void StoreSlash16Sqlite(benchmark::State& state) {
  StoreSlash16(state, {inventory::TInventoryLocation::TKind::SQLite, SqliteFile(), {}}, EmptySqlite,
               state.range(0) != 0);
  EmptySqlite();
}
BENCHMARK(StoreSlash16Sqlite)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("again")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void StoreSlash16Postgres(benchmark::State& state) {
  const char* url = std::getenv("OSTREL_BENCH_POSTGRES_URL");
  if (url == nullptr) {
    state.SkipWithError("set OSTREL_BENCH_POSTGRES_URL to a database the benchmark may empty");
    return;
  }
  const inventory::TInventoryLocation location{
      inventory::TInventoryLocation::TKind::PostgreSQL, {}, url};
  auto empty = [&] {
    // A fresh inventory is a database without the store's tables; psql runs without a shell.
    const std::string drop = "DROP TABLE IF EXISTS ostrel_changes, ostrel_sightings, "
                             "ostrel_devices, ostrel_scans, ostrel_meta";
    std::vector<std::string> args = {"psql", "-q", "-X", "-d", url, "-c", drop};
    std::vector<char*> argv;
    for (auto& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    if (::posix_spawnp(&child, "psql", nullptr, nullptr, argv.data(), environ) != 0 ||
        ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error("cannot empty the benchmark's PostgreSQL inventory with psql");
  };
  StoreSlash16(state, location, empty, state.range(0) != 0);
}
BENCHMARK(StoreSlash16Postgres)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("again")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
