#pragma once

#include "core/Error.h"
#include "core/discovery/NetworkWorkgroup.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::discovery {

// Raised by Refresh on any failure. what() is the program's message; Reason() says what failed.
class ECannotFindNetwork : public EOstrelError {
public:
  explicit ECannotFindNetwork(std::string reason)
      : EOstrelError("Cannot find network neiborhood"), FReason(std::move(reason)) {}
  [[nodiscard]] const std::string& Reason() const { return FReason; }

private:
  std::string FReason;
};

// Delivers the current neighbourhood, or raises (any exception) when it cannot be found.
using TNeighborhoodSource = std::function<TNetworkWorkgroups()>;

// The devices of the network neighbourhood (FData), rebuilt by Refresh. Not thread-safe: one
// owner at a time (the command's worker while it runs).
class TNetworkNeighborhood {
public:
  explicit TNetworkNeighborhood(TNeighborhoodSource source) : FSource(std::move(source)) {}

  // Replaces the list with what the source delivers; on failure the list is left empty and
  // ECannotFindNetwork is raised.
  void Refresh();

  [[nodiscard]] std::size_t Count() const { return FData.size(); }
  // A copy of an entry; throws std::out_of_range past the end.
  [[nodiscard]] TNetworkWorkgroup GetWorkgroup(std::size_t index) const { return FData.at(index); }
  // The first entry whose name matches without regard to case, or an all-empty record.
  [[nodiscard]] TNetworkWorkgroup GetWorkgroupByName(std::string_view name) const;
  [[nodiscard]] const TNetworkWorkgroups& Data() const { return FData; }

  // Appends an entry with that name; returns its index.
  std::size_t Add(std::string name);
  // Inserts an entry with that name and no description (at the end when index is past it).
  void Insert(std::size_t index, std::string name);
  // Removes an entry; an index past the end is ignored.
  void Delete(std::size_t index);
  void Clear() { FData.clear(); }
  // Replaces the texts by the names of all entries.
  void ListComputers(std::vector<std::string>& names) const;

private:
  TNeighborhoodSource FSource;
  TNetworkWorkgroups FData;
};

} // namespace ostrel::discovery
