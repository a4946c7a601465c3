#pragma once

#include "core/Error.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::os {

// One property of a returned object: its name as the class names it and its value as text
// (integers in decimal, integer arrays joined by ";", string arrays by "|", "NULL" for a null,
// "True"/"False", "<CIM Object>" for an embedded object, date-times in the CIM form
// yyyymmddHHMMSS.mmmmmm+UUU).
struct TInstanceProperty {
  std::string Name;
  std::string Value;
  friend bool operator==(const TInstanceProperty&, const TInstanceProperty&) = default;
};
using TInstanceProperties = std::vector<TInstanceProperty>; // one object, properties in order
using TInstances = std::vector<TInstanceProperties>;        // the objects of a result, in order

// An input parameter of a method: a plain value, or an embedded instance of a class.
struct TMethodArgument {
  std::string Name;
  std::string Value;            // used when EmbeddedClass is empty
  std::string EmbeddedClass;    // e.g. "Win32_ProcessStartup"
  TInstanceProperties Embedded; // the embedded instance's properties
  friend bool operator==(const TMethodArgument&, const TMethodArgument&) = default;
};

// A failure of a query or of the connection; what() is the text users see.
class EWmiError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// The host refused the credentials (Windows status 5, access denied).
class EWmiAccessDenied : public EWmiError {
public:
  using EWmiError::EWmiError;
};

// The host answered with an error of WMI or of its transport; Code() is that error's number
// (e.g. 0x80041002, object not found), 0 when it named none.
class EWmiFault : public EWmiError {
public:
  EWmiFault(const std::string& text, unsigned long code) : EWmiError(text), FCode(code) {}
  [[nodiscard]] unsigned long Code() const { return FCode; }

private:
  unsigned long FCode;
};

// Receives the objects of a query in batches; returns false to stop the query.
using TInstanceSink = std::function<bool(TInstances&& batch)>;

// An open WMI namespace on one machine. Used from one thread at a time.
class IWmiServices {
public:
  virtual ~IWmiServices() = default;
  // A WQL SELECT statement. Raises EWmiError.
  virtual TInstances ExecQuery(const std::string& wql) = 0;
  // The same, handing the objects to `sink` in batches of at most `batch` (at least 1) as they
  // arrive, so a result of any size needs memory for one batch only; stops when the sink
  // returns false. A backend that cannot stream runs ExecQuery and hands its result out in
  // batches. Raises EWmiError.
  virtual void ExecQueryEach(const std::string& wql, std::size_t batch, const TInstanceSink& sink) {
    TInstances all = ExecQuery(wql);
    batch = batch == 0 ? 1 : batch;
    for (std::size_t start = 0; start < all.size(); start += batch) {
      const std::size_t end = std::min(all.size(), start + batch);
      TInstances part(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(start)),
                      std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(end)));
      if (!sink(std::move(part)))
        return;
    }
  }
  // Every instance of the class itself, not of its subclasses. Raises EWmiError.
  virtual TInstances InstancesOf(const std::string& className) = 0;
  // Calls a method of a class (`keys` empty) or of the instance the key properties name, e.g.
  // Win32_Service with {{"Name", "Spooler"}}. Returns the output parameters, ReturnValue among
  // them. Raises EWmiError.
  virtual TInstanceProperties ExecMethod(const std::string& className,
                                         const TInstanceProperties& keys, const std::string& method,
                                         const std::vector<TMethodArgument>& arguments) = 0;
};

// Opens WMI namespaces. Thread-safe.
class IWmiLocator {
public:
  virtual ~IWmiLocator() = default;
  // `machine` empty means the local machine; `user` empty means the credentials the host's
  // entry in the shared host credentials holds, if any. Raises EWmiError when the namespace
  // cannot be opened (refused, denied, no WS-Management listener, certificate not trusted).
  virtual std::unique_ptr<IWmiServices> ConnectServer(const std::string& machine,
                                                      const std::string& user,
                                                      const std::string& password,
                                                      const std::string& nameSpace) = 0;
};

} // namespace ostrel::os
