#include "support/HttpsTestServer.h"
#include "core/settings/SameText.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace ostrel::test {

namespace {

bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

TTestCertificates TTestCertificates::Make(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  TTestCertificates certs;
  certs.CaCert = folder / "ca.pem";
  certs.ServerCert = folder / "server.pem";
  certs.ServerKey = folder / "server.key";
  certs.RogueCert = folder / "rogue.pem";
  certs.RogueKey = folder / "rogue.key";
  const std::string dir = "'" + folder.string() + "'";
  const std::string ext = (folder / "san.ext").string();
  const bool ok =
      Run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Ostrel Test CA' -keyout " +
          dir + "/ca.key -out " + dir + "/ca.pem") &&
      Run("openssl req -newkey rsa:2048 -nodes -subj '/CN=127.0.0.1' -keyout " + dir +
          "/server.key -out " + dir + "/server.csr") &&
      Run("printf 'subjectAltName=IP:127.0.0.1\\n' > '" + ext + "'") &&
      Run("openssl x509 -req -in " + dir + "/server.csr -CA " + dir + "/ca.pem -CAkey " + dir +
          "/ca.key -CAcreateserial -days 2 -extfile '" + ext + "' -out " + dir + "/server.pem") &&
      Run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=127.0.0.1' -addext "
          "subjectAltName=IP:127.0.0.1 -keyout " +
          dir + "/rogue.key -out " + dir + "/rogue.pem");
  if (ok)
    certs.Folder = folder;
  return certs;
}

THttpsTestServer::THttpsTestServer(const std::filesystem::path& cert,
                                   const std::filesystem::path& key, THandler handler)
    : FHandler(std::move(handler)) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (context == nullptr || SSL_CTX_use_certificate_chain_file(context, cert.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("cannot load the test certificate");
  FContext = context;
  Listen();
}

THttpsTestServer::THttpsTestServer(THandler handler) : FHandler(std::move(handler)) {
  Listen();
}

void THttpsTestServer::Listen() {
  // A client that hangs up early must not end the test process while the server writes.
  std::signal(SIGPIPE, SIG_IGN);
  FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(FListen, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(FListen, 16) != 0 ||
      ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  FPort = ntohs(address.sin_port);
  FThread = std::thread([this] { Run(); });
}

THttpsTestServer::~THttpsTestServer() {
  FStop = true;
  FThread.join();
  ::close(FListen);
  SSL_CTX_free(static_cast<SSL_CTX*>(FContext));
}

std::vector<THttpTestRequest> THttpsTestServer::Requests() const {
  const std::lock_guard lock(FLock);
  return FRequests;
}

void THttpsTestServer::Run() {
  std::uint64_t connections = 0;
  while (!FStop) {
    pollfd entry{FListen, POLLIN, 0};
    if (::poll(&entry, 1, 20) <= 0)
      continue;
    const int client = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
      continue;
    timeval timeout{2, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    Serve(client, ++connections);
    ::close(client);
  }
}

void THttpsTestServer::Serve(int client, std::uint64_t connection) {
  SSL* ssl = nullptr;
  if (FContext != nullptr) {
    ssl = SSL_new(static_cast<SSL_CTX*>(FContext));
    SSL_set_fd(ssl, client);
    if (SSL_accept(ssl) != 1) {
      SSL_free(ssl);
      ERR_clear_error();
      return; // a client that refused our certificate
    }
  }
  const auto read = [&](char* buffer, int size) {
    return ssl != nullptr
               ? SSL_read(ssl, buffer, size)
               : static_cast<int>(::recv(client, buffer, static_cast<std::size_t>(size), 0));
  };
  // Between kept-alive requests: true when the client sends again, false when it stays idle for
  // 2 s, hangs up, another client waits, or the server stops.
  const auto nextRequest = [&] {
    for (int round = 0; round < 100 && !FStop; ++round) {
      pollfd entries[2] = {{client, POLLIN, 0}, {FListen, POLLIN, 0}};
      if (::poll(entries, 2, 20) <= 0)
        continue;
      if ((entries[0].revents & POLLIN) != 0)
        return true;
      if (entries[0].revents != 0 || (entries[1].revents & POLLIN) != 0)
        return false;
    }
    return false;
  };
  for (int served = 0; served < 1000; ++served) {
    if (served > 0 && (ssl == nullptr || SSL_pending(ssl) == 0) && !nextRequest())
      break;
    std::string data;
    char buffer[8192];
    std::size_t headerEnd = std::string::npos;
    std::size_t wanted = 0;
    for (int round = 0; round < 10000; ++round) {
      const int count = read(buffer, sizeof buffer);
      if (count <= 0)
        break;
      data.append(buffer, static_cast<std::size_t>(count));
      if (headerEnd == std::string::npos &&
          (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
        const std::string head = ostrel::settings::AsciiLowerText(data.substr(0, headerEnd));
        const std::size_t length = head.find("content-length:");
        wanted = headerEnd + 4 +
                 (length == std::string::npos ? 0 : std::stoul(head.substr(length + 15)));
      }
      if (headerEnd != std::string::npos && data.size() >= wanted)
        break;
    }
    THttpTestRequest request;
    request.Connection = connection;
    if (headerEnd != std::string::npos) {
      const std::string head = data.substr(0, headerEnd);
      const std::size_t firstLineEnd = head.find("\r\n");
      const std::string first = head.substr(0, firstLineEnd);
      request.Method = first.substr(0, first.find(' '));
      const std::size_t targetStart = first.find(' ') + 1;
      request.Target = first.substr(targetStart, first.rfind(' ') - targetStart);
      std::size_t at = firstLineEnd;
      while (at != std::string::npos && at < head.size()) {
        const std::size_t next = head.find("\r\n", at + 2);
        const std::string line =
            head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos)
          request.Headers[ostrel::settings::AsciiLowerText(line.substr(0, colon))] =
              line.substr(line.find_first_not_of(' ', colon + 1));
        at = next;
      }
      request.Body = data.substr(headerEnd + 4);
    }
    if (headerEnd == std::string::npos) { // the client left without asking anything
      if (served == 0) {
        const std::lock_guard lock(FLock);
        FRequests.push_back(request);
      }
      break;
    }
    {
      const std::lock_guard lock(FLock);
      FRequests.push_back(request);
    }
    const THttpTestResponse response = FHandler(request);
    std::string extra;
    for (const auto& [name, value] : response.Headers)
      extra += name + ": " + value + "\r\n";
    const std::string answer = "HTTP/1.1 " + std::to_string(response.Status) +
                               " X\r\nContent-Type: " + response.ContentType +
                               "\r\nContent-Length: " + std::to_string(response.Body.size()) +
                               "\r\n" + extra + (response.KeepOpen ? "" : "Connection: close\r\n") +
                               "\r\n" + response.Body;
    if (ssl == nullptr) {
      std::size_t sent = 0;
      while (sent < answer.size()) {
        const auto count = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
          break;
        sent += static_cast<std::size_t>(count);
      }
    } else {
      SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
    }
    if (!response.KeepOpen)
      break;
  }
  if (ssl != nullptr) {
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
}

std::map<std::string, std::string> MultipartFields(const THttpTestRequest& request) {
  std::map<std::string, std::string> fields;
  const auto type = request.Headers.find("content-type");
  if (type == request.Headers.end())
    return fields;
  const std::size_t at = type->second.find("boundary=");
  if (at == std::string::npos)
    return fields;
  const std::string boundary = "--" + type->second.substr(at + 9);
  std::size_t start = request.Body.find(boundary);
  while (start != std::string::npos) {
    start += boundary.size();
    const std::size_t end = request.Body.find(boundary, start);
    if (end == std::string::npos)
      break;
    const std::string part = request.Body.substr(start, end - start);
    const std::size_t headEnd = part.find("\r\n\r\n");
    const std::size_t name = part.find("name=\"");
    if (headEnd != std::string::npos && name != std::string::npos) {
      const std::string key = part.substr(name + 6, part.find('"', name + 6) - name - 6);
      std::string value = part.substr(headEnd + 4);
      if (value.size() >= 2)
        value.resize(value.size() - 2); // the CR LF before the boundary
      fields[key] = value;
    }
    start = end;
  }
  return fields;
}

std::map<std::string, std::string> QueryParameters(const std::string& target) {
  std::map<std::string, std::string> parameters;
  const std::size_t question = target.find('?');
  if (question == std::string::npos)
    return parameters;
  std::string query = target.substr(question + 1);
  const auto decode = [](const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '%' && i + 2 < text.size()) {
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += text[i] == '+' ? ' ' : text[i];
      }
    }
    return out;
  };
  std::size_t at = 0;
  while (at <= query.size()) {
    const std::size_t amp = std::min(query.find('&', at), query.size());
    const std::string pair = query.substr(at, amp - at);
    const std::size_t equals = pair.find('=');
    if (!pair.empty())
      parameters[decode(pair.substr(0, equals))] =
          equals == std::string::npos ? std::string() : decode(pair.substr(equals + 1));
    at = amp + 1;
  }
  return parameters;
}

} // namespace ostrel::test
