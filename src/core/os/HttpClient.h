#pragma once

#include "core/Error.h"

#include <string>
#include <utility>
#include <vector>

namespace ostrel::os {

// A part of a multipart/form-data body: a plain field, or the contents of a local file.
struct THttpFormPart {
  std::string Name;
  std::string Value; // the field's text, or the path of the file
  bool IsFile = false;
};

struct THttpRequest {
  std::string Url;                 // absolute http:// or https:// URL
  std::vector<THttpFormPart> Form; // empty: GET; otherwise POST multipart/form-data
};

struct THttpResponse {
  long Status = 0;
  std::string Body;
};

// Raised for failures without an HTTP status: no connection, name resolution, TLS (a
// certificate that does not verify), time-out, an answer over the size limit.
class EHttpError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// One HTTP(S) exchange, blocking. Certificates are always verified. Thread-safe.
class IHttpClient {
public:
  virtual ~IHttpClient() = default;
  virtual THttpResponse Send(const THttpRequest& request) = 0;
};

// The text with every byte outside the unreserved set written as %XX (RFC 3986).
[[nodiscard]] std::string UrlEncode(std::string_view text);

} // namespace ostrel::os
