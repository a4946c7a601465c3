#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::os {

// One shared resource of a file server.
struct TSharedResource {
  std::string Name;
  std::string Comment;
  std::uint32_t Typ = 0; // low four bits of the share type: 0 disk, 1 print, 2 device, 3 IPC
  friend bool operator==(const TSharedResource&, const TSharedResource&) = default;
};
using TSharedResources = std::vector<TSharedResource>;

// One file opened through the server.
struct TOpenFile {
  std::string Name;      // path name on the server
  std::string UserName;  // who opened it
  std::string Sharename; // not filled
  std::uint32_t Locks = 0;
  std::uint32_t Mode = 0; // permission bits: 1 read, 2 write, 4 create, 8 execute, 16 delete,
                          // 32 change attributes, 64 change permissions
  std::uint32_t ID = 0;
  friend bool operator==(const TOpenFile&, const TOpenFile&) = default;
};
using TOpenFiles = std::vector<TOpenFile>;

// One session of a client computer with the server.
struct TSessionRecord {
  std::string Name; // client computer name or address
  std::string UserName;
  std::string Typ; // client type name
  std::uint32_t OpenFiles = 0;
  std::uint32_t ConnectedTime = 0; // seconds
  std::uint32_t IdleTime = 0;      // seconds
  bool Guest = false;
  std::string Transport;
  friend bool operator==(const TSessionRecord&, const TSessionRecord&) = default;
};
using TSessions = std::vector<TSessionRecord>;

// What a machine serves over its file-sharing service. `host` is a name or dotted address without
// backslashes; empty means this machine. Every call returns 0 or a Windows status code (see
// remote::SystemMessageText), blocks at most the backend's deadline, and may be called from any
// thread. The output is emptied first; records read before a failure stay in it.
class IShareReader {
public:
  virtual ~IShareReader() = default;
  virtual std::uint32_t GetSharedResources(const std::string& host, TSharedResources& shares) = 0;
  virtual std::uint32_t GetOpenFiles(const std::string& host, TOpenFiles& files) = 0;
  virtual std::uint32_t GetSessions(const std::string& host, TSessions& sessions) = 0;
  // Closes one open file by its ID (the server ends the client's opening).
  virtual std::uint32_t CloseFile(const std::string& host, std::uint32_t id) = 0;
};

} // namespace ostrel::os
