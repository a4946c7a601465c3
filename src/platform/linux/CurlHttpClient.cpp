#include "platform/linux/CurlHttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

namespace ostrel::platform::linux_os {

namespace {

struct TBody {
  std::string Data;
  std::size_t Max = 0;
  bool Overflow = false;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<TBody*>(user);
  const std::size_t bytes = size * count;
  if (body.Data.size() + bytes > body.Max) {
    body.Overflow = true;
    return 0; // aborts the transfer
  }
  body.Data.append(data, bytes);
  return bytes;
}

std::size_t KeepHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& headers = *static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.pop_back();
  if (line.starts_with("HTTP/")) {
    headers.clear(); // a new answer (after an interim one)
    return size * count;
  }
  const std::size_t colon = line.find(':');
  if (colon != std::string::npos && headers.size() < 200) {
    std::string name = line.substr(0, colon);
    for (char& c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t value = line.find_first_not_of(" \t", colon + 1);
    headers.emplace_back(std::move(name),
                         value == std::string::npos ? std::string() : line.substr(value));
  }
  return size * count;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A URL as error texts may show it: without its query (which carries API keys) and without
// user information before the host.
std::string UrlForMessages(const std::string& url) {
  std::string shown = url.substr(0, url.find_first_of("?#"));
  const auto scheme = shown.find("://");
  const auto start = scheme == std::string::npos ? 0 : scheme + 3;
  const auto at = shown.find('@', start);
  if (at != std::string::npos && at < shown.find('/', start))
    shown.erase(start, at + 1 - start);
  return shown;
}

} // namespace

TCurlHttpClient::TCurlHttpClient(TCurlOptions options) : FOptions(std::move(options)) {
  GlobalInit();
}

TCurlHttpClient::~TCurlHttpClient() {
  if (FKept != nullptr)
    curl_easy_cleanup(FKept);
}

std::string TCurlAnswer::Header(const std::string& name) const {
  for (const auto& [key, value] : Headers)
    if (key == name)
      return value;
  return {};
}

os::THttpResponse TCurlHttpClient::Send(const os::THttpRequest& request) {
  return Perform(request, {}, {}, nullptr);
}

os::THttpResponse TCurlHttpClient::Post(const std::string& url, const std::string& contentType,
                                        const std::string& body) {
  return Perform({url, {}}, {"Content-Type: " + contentType}, body, nullptr);
}

TCurlAnswer TCurlHttpClient::Exchange(const std::string& url,
                                      const std::vector<std::string>& headerLines,
                                      const std::string& body) {
  TCurlAnswer answer;
  auto response = Perform({url, {}}, headerLines, body, &answer);
  answer.Status = response.Status;
  answer.Body = std::move(response.Body);
  return answer;
}

os::THttpResponse TCurlHttpClient::Perform(const os::THttpRequest& request,
                                           const std::vector<std::string>& headerLines,
                                           const std::string& rawBody, TCurlAnswer* answer) {
  std::unique_lock kept(FLock, std::defer_lock);
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(nullptr, curl_easy_cleanup);
  CURL* handle = nullptr;
  if (FOptions.KeepConnection) {
    kept.lock();
    if (FKept == nullptr)
      FKept = curl_easy_init();
    else
      curl_easy_reset(FKept); // options go back to their defaults; the connection stays
    handle = FKept;
  } else {
    curl.reset(curl_easy_init());
    handle = curl.get();
  }
  if (handle == nullptr)
    throw os::EHttpError("cannot start an HTTP request");
  TBody body;
  body.Max = FOptions.MaxBody;
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(handle, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  if (FOptions.PinnedPublicKey.empty()) {
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  } else {
    // The pin replaces the chain and name checks; libcurl still refuses every other key.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(handle, CURLOPT_PINNEDPUBLICKEY, FOptions.PinnedPublicKey.c_str());
  }
  if (!FOptions.User.empty()) {
    curl_easy_setopt(handle, CURLOPT_USERNAME, FOptions.User.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, FOptions.Password.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPAUTH,
                     FOptions.AuthMethods != 0 ? static_cast<long>(FOptions.AuthMethods)
                                               : static_cast<long>(CURLAUTH_BASIC));
  }
  if (!FOptions.CaFile.empty())
    curl_easy_setopt(handle, CURLOPT_CAINFO, FOptions.CaFile.c_str());
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, FOptions.ConnectTimeoutMs);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, FOptions.TimeoutMs);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "Ostrel");
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);

  const std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(
      request.Form.empty() ? nullptr : curl_mime_init(handle), curl_mime_free);
  for (const auto& part : request.Form) {
    curl_mimepart* field = curl_mime_addpart(mime.get());
    curl_mime_name(field, part.Name.c_str());
    if (part.IsFile) {
      if (curl_mime_filedata(field, part.Value.c_str()) != CURLE_OK)
        throw os::EHttpError("cannot read '" + part.Value + "'");
    } else {
      curl_mime_data(field, part.Value.data(), part.Value.size());
    }
  }
  if (mime)
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  if (!mime && !headerLines.empty()) {
    headers.reset(curl_slist_append(nullptr, "Expect:")); // the body goes at once, no 100 wait
    for (const auto& line : headerLines)
      curl_slist_append(headers.get(), line.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, rawBody.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(rawBody.size()));
  }

  if (answer != nullptr) {
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, KeepHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &answer->Headers);
  }

  const CURLcode code = curl_easy_perform(handle);
  if (body.Overflow)
    throw os::EHttpError("the answer of " + UrlForMessages(request.Url) + " is larger than " +
                         std::to_string(FOptions.MaxBody) + " bytes");
  if (code != CURLE_OK)
    throw os::EHttpError(UrlForMessages(request.Url) + ": " +
                         (error[0] != '\0' ? error : curl_easy_strerror(code)));
  os::THttpResponse response;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.Status);
  if (answer != nullptr) {
    long connects = 0;
    curl_easy_getinfo(handle, CURLINFO_NUM_CONNECTS, &connects);
    answer->NewConnection = connects > 0;
  }
  response.Body = std::move(body.Data);
  return response;
}

} // namespace ostrel::platform::linux_os
