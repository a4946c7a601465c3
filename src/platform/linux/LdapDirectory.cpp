#include "platform/linux/LdapDirectory.h"

#include "core/discovery/directory/DirectoryPaging.h"

#include <fmt/format.h>
#include <ldap.h>
#include <sasl/sasl.h>

#include <cstring>
#include <memory>

namespace ostrel::platform::linux_os {

namespace {

struct TLdapCloser {
  void operator()(LDAP* ld) const { ldap_unbind_ext_s(ld, nullptr, nullptr); }
};
using TLdapHandle = std::unique_ptr<LDAP, TLdapCloser>;

struct TMessageCloser {
  void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};
using TMessage = std::unique_ptr<LDAPMessage, TMessageCloser>;

// The failure in plain words, with the library's text for the details.
[[noreturn]] void Fail(int code, const std::string& host, std::string_view step) {
  switch (code) {
  case LDAP_SERVER_DOWN:
  case LDAP_TIMEOUT:
  case LDAP_CONNECT_ERROR:
    throw os::EDirectoryError(fmt::format("The domain controller {} cannot be reached ({})", host,
                                          ldap_err2string(code)));
  case LDAP_INVALID_CREDENTIALS:
    throw os::EDirectoryError(
        fmt::format("The domain controller {} refused the user name or password", host));
  case LDAP_STRONG_AUTH_REQUIRED:
  case LDAP_CONFIDENTIALITY_REQUIRED:
    throw os::EDirectoryError(
        fmt::format("The domain controller {} asks for a stronger logon", host));
  default:
    throw os::EDirectoryError(fmt::format("The directory of {} cannot be read: {} failed ({})",
                                          host, step, ldap_err2string(code)));
  }
}

int SaslInteract(LDAP*, unsigned, void*, void* list) {
  for (auto* item = static_cast<sasl_interact_t*>(list); item->id != SASL_CB_LIST_END; ++item) {
    item->result = item->defresult != nullptr ? item->defresult : "";
    item->len = static_cast<unsigned>(std::strlen(static_cast<const char*>(item->result)));
  }
  return LDAP_SUCCESS;
}

TLdapHandle Connect(const os::TDirectoryConnection& connection) {
  const std::string uri =
      fmt::format("{}://{}", connection.Ldaps ? "ldaps" : "ldap", connection.Host);
  LDAP* raw = nullptr;
  int code = ldap_initialize(&raw, uri.c_str());
  if (code != LDAP_SUCCESS)
    Fail(code, connection.Host, "connecting");
  TLdapHandle ld(raw);
  const int version = LDAP_VERSION3;
  ldap_set_option(ld.get(), LDAP_OPT_PROTOCOL_VERSION, &version);
  ldap_set_option(ld.get(), LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
  timeval timeout{TLdapDirectory::kTimeoutSeconds, 0};
  ldap_set_option(ld.get(), LDAP_OPT_NETWORK_TIMEOUT, &timeout);
  ldap_set_option(ld.get(), LDAP_OPT_TIMEOUT, &timeout);
  // Certificates are always checked; a lab or company CA is trusted by naming its file.
  const int demand = LDAP_OPT_X_TLS_DEMAND;
  ldap_set_option(ld.get(), LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
  if (!connection.CaFile.empty())
    ldap_set_option(ld.get(), LDAP_OPT_X_TLS_CACERTFILE, connection.CaFile.c_str());
  const int fresh = 0;
  ldap_set_option(ld.get(), LDAP_OPT_X_TLS_NEWCTX, &fresh);
  if (!connection.Ldaps) {
    code = ldap_start_tls_s(ld.get(), nullptr, nullptr);
    if (code != LDAP_SUCCESS) {
      if (code == LDAP_CONNECT_ERROR)
        throw os::EDirectoryError(fmt::format(
            "The certificate of the domain controller {} cannot be verified (or it offers no "
            "TLS); name its CA with the CA file setting to trust it",
            connection.Host));
      Fail(code, connection.Host, "StartTLS");
    }
  }
  if (!connection.User.empty()) {
    berval password{static_cast<ber_len_t>(connection.Password.size()),
                    const_cast<char*>(connection.Password.data())};
    code = ldap_sasl_bind_s(ld.get(), connection.User.c_str(), LDAP_SASL_SIMPLE, &password, nullptr,
                            nullptr, nullptr);
  } else {
    code = ldap_sasl_interactive_bind_s(ld.get(), nullptr, "GSSAPI", nullptr, nullptr,
                                        LDAP_SASL_QUIET, SaslInteract, nullptr);
  }
  if (code != LDAP_SUCCESS)
    Fail(code, connection.Host, "logging on");
  return ld;
}

} // namespace

std::vector<os::TDirectoryEntry> TLdapDirectory::Search(const os::TDirectoryConnection& connection,
                                                        const std::string& base,
                                                        const std::string& filter,
                                                        const std::vector<std::string>& attributes,
                                                        const os::TCancelCounter* cancel) {
  std::string stopped;
  return SearchNoting(connection, base, filter, attributes, cancel, stopped);
}

std::vector<os::TDirectoryEntry>
TLdapDirectory::SearchNoting(const os::TDirectoryConnection& connection, const std::string& base,
                             const std::string& filter, const std::vector<std::string>& attributes,
                             const os::TCancelCounter* cancel, std::string& stopped) {
  stopped.clear();
  discovery::TDirectoryPaging paging(discovery::TDirectoryLimits{}, cancel);
  TLdapHandle ld = Connect(connection);
  std::vector<char*> names;
  for (const auto& name : attributes)
    names.push_back(const_cast<char*>(name.c_str()));
  names.push_back(nullptr);

  std::vector<os::TDirectoryEntry> entries;
  berval* cookie = nullptr;
  bool more = true;
  while (more) {
    LDAPControl* pageControl = nullptr;
    int code = ldap_create_page_control(ld.get(), kPageSize, cookie, 0, &pageControl);
    ber_bvfree(cookie);
    cookie = nullptr;
    if (code != LDAP_SUCCESS)
      Fail(code, connection.Host, "paging");
    LDAPControl* controls[] = {pageControl, nullptr};
    LDAPMessage* rawResult = nullptr;
    timeval timeout{kTimeoutSeconds, 0};
    code =
        ldap_search_ext_s(ld.get(), base.c_str(), LDAP_SCOPE_SUBTREE, filter.c_str(), names.data(),
                          0, controls, nullptr, &timeout, LDAP_NO_LIMIT, &rawResult);
    ldap_control_free(pageControl);
    const TMessage result(rawResult);
    if (code != LDAP_SUCCESS)
      Fail(code, connection.Host, "the search");
    const std::size_t before = entries.size();
    std::size_t bytes = 0;
    for (LDAPMessage* entry = ldap_first_entry(ld.get(), result.get()); entry != nullptr;
         entry = ldap_next_entry(ld.get(), entry)) {
      os::TDirectoryEntry item;
      if (char* dn = ldap_get_dn(ld.get(), entry)) {
        item.Dn = dn;
        ldap_memfree(dn);
      }
      BerElement* position = nullptr;
      for (char* name = ldap_first_attribute(ld.get(), entry, &position); name != nullptr;
           name = ldap_next_attribute(ld.get(), entry, position)) {
        std::vector<std::string> values;
        if (berval** raw = ldap_get_values_len(ld.get(), entry, name)) {
          for (berval** value = raw; *value != nullptr; ++value) {
            values.emplace_back((*value)->bv_val, (*value)->bv_len);
            bytes += (*value)->bv_len;
          }
          ldap_value_free_len(raw);
        }
        bytes += std::strlen(name);
        item.Attributes.emplace_back(name, std::move(values));
        ldap_memfree(name);
      }
      if (position != nullptr)
        ber_free(position, 0);
      entries.push_back(std::move(item));
    }
    // The server's cookie asks for the next page; an empty one ends the search.
    LDAPControl** returned = nullptr;
    int resultCode = 0;
    code = ldap_parse_result(ld.get(), result.get(), &resultCode, nullptr, nullptr, nullptr,
                             &returned, 0);
    if (code != LDAP_SUCCESS)
      Fail(code, connection.Host, "reading the answer");
    if (returned != nullptr) {
      if (LDAPControl* page = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, returned, nullptr)) {
        ber_int_t estimate = 0;
        berval value{};
        if (ldap_parse_pageresponse_control(ld.get(), page, &estimate, &value) == LDAP_SUCCESS &&
            value.bv_len > 0)
          cookie = ber_bvdup(&value);
        ber_memfree(value.bv_val);
      }
      ldap_controls_free(returned);
    }
    // The server's cookie asks for the next page; the whole search stays within its limits.
    more = paging.Next(entries.size() - before, bytes,
                       cookie != nullptr ? std::string(cookie->bv_val, cookie->bv_len)
                                         : std::string());
  }
  ber_bvfree(cookie);
  stopped = paging.Stopped();
  return entries;
}

} // namespace ostrel::platform::linux_os
