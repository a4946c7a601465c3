#include "platform/linux/wsman/WsmanGss.h"

#include "core/os/Wmi.h"

#include <gssapi/gssapi.h>
#include <gssapi/gssapi_ext.h>
#include <gssapi/gssapi_krb5.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace ostrel::platform::linux_os {

namespace {

// Object identifiers of the mechanisms (DER contents).
gss_OID_desc kSpnegoOid{6, const_cast<char*>("\x2b\x06\x01\x05\x05\x02")};
gss_OID_desc kKerberosOid{9, const_cast<char*>("\x2a\x86\x48\x86\xf7\x12\x01\x02\x02")};
gss_OID_desc kNtlmOid{10, const_cast<char*>("\x2b\x06\x01\x04\x01\x82\x37\x02\x02\x0a")};

bool SameOid(gss_const_OID a, gss_const_OID b) {
  return a != GSS_C_NO_OID && b != GSS_C_NO_OID && a->length == b->length &&
         std::memcmp(a->elements, b->elements, a->length) == 0;
}

// GSSAPI's own text of a status, general and mechanism part.
std::string StatusText(OM_uint32 major, OM_uint32 minor, gss_OID mechanism) {
  std::string text;
  const auto append = [&](OM_uint32 code, int type, gss_OID mech) {
    OM_uint32 context = 0;
    for (int round = 0; round < 8; ++round) {
      OM_uint32 ignored = 0;
      gss_buffer_desc message = GSS_C_EMPTY_BUFFER;
      if (gss_display_status(&ignored, code, type, mech, &context, &message) != GSS_S_COMPLETE)
        break;
      const std::string part(static_cast<const char*>(message.value), message.length);
      gss_release_buffer(&ignored, &message);
      if (!part.empty() && text.find(part) == std::string::npos)
        text += (text.empty() ? "" : "; ") + part;
      if (context == 0)
        break;
    }
  };
  append(major, GSS_C_GSS_CODE, GSS_C_NO_OID);
  if (minor != 0)
    append(minor, GSS_C_MECH_CODE, mechanism);
  return text;
}

struct TBuffer {
  gss_buffer_desc Value = GSS_C_EMPTY_BUFFER;
  TBuffer() = default;
  TBuffer(const TBuffer&) = delete;
  TBuffer& operator=(const TBuffer&) = delete;
  ~TBuffer() {
    OM_uint32 minor = 0;
    gss_release_buffer(&minor, &Value);
  }
  [[nodiscard]] std::string Text() const {
    return {static_cast<const char*>(Value.value), Value.length};
  }
};

gss_buffer_desc View(std::string_view text) {
  return {text.size(), const_cast<char*>(text.data())};
}

// "DOMAIN\user" as Kerberos writes it, "user@DOMAIN"; other forms as they are.
std::string KerberosName(const std::string& user) {
  const std::size_t slash = user.find('\\');
  if (slash == std::string::npos)
    return user;
  std::string realm = user.substr(0, slash);
  for (char& c : realm)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return user.substr(slash + 1) + "@" + realm;
}

} // namespace

struct TGssContext::TState {
  gss_OID Mechanism = GSS_C_NO_OID; // asked for
  gss_OID Actual = GSS_C_NO_OID;    // negotiated; owned by the library
  gss_name_t Target = GSS_C_NO_NAME;
  gss_cred_id_t Credential = GSS_C_NO_CREDENTIAL;
  gss_ctx_id_t Context = GSS_C_NO_CONTEXT;

  ~TState() {
    OM_uint32 minor = 0;
    if (Context != GSS_C_NO_CONTEXT)
      gss_delete_sec_context(&minor, &Context, GSS_C_NO_BUFFER);
    if (Credential != GSS_C_NO_CREDENTIAL)
      gss_release_cred(&minor, &Credential);
    if (Target != GSS_C_NO_NAME)
      gss_release_name(&minor, &Target);
  }
  [[nodiscard]] bool IsNtlm() const { return SameOid(Actual, &kNtlmOid); }
};

TGssContext::TGssContext(TGssMechanism mechanism, const std::string& host, const std::string& user,
                         const std::string& password)
    : FState(std::make_unique<TState>()), FHost(host) {
  FState->Mechanism = mechanism == TGssMechanism::Ntlm       ? &kNtlmOid
                      : mechanism == TGssMechanism::Kerberos ? &kKerberosOid
                                                             : &kSpnegoOid;
  const auto fail = [&](const std::string& what, OM_uint32 major, OM_uint32 minor) {
    throw os::EWmiError("WS-Management of " + FHost + ": " + what + ": " +
                        StatusText(major, minor, FState->Mechanism));
  };
  OM_uint32 minor = 0;
  const std::string service = "HTTP@" + host;
  gss_buffer_desc serviceName = View(service);
  OM_uint32 major =
      gss_import_name(&minor, &serviceName, GSS_C_NT_HOSTBASED_SERVICE, &FState->Target);
  if (GSS_ERROR(major))
    fail("the service name " + service + " is not usable", major, minor);
  gss_OID_set_desc mechanisms{1, FState->Mechanism};
  if (!user.empty()) {
    const std::string account = mechanism == TGssMechanism::Kerberos ? KerberosName(user) : user;
    gss_buffer_desc nameText = View(account);
    gss_name_t name = GSS_C_NO_NAME;
    major = gss_import_name(&minor, &nameText, GSS_C_NT_USER_NAME, &name);
    if (GSS_ERROR(major))
      fail("the user name '" + account + "' is not usable", major, minor);
    gss_buffer_desc secret = View(password);
    major = gss_acquire_cred_with_password(&minor, name, &secret, GSS_C_INDEFINITE, &mechanisms,
                                           GSS_C_INITIATE, &FState->Credential, nullptr, nullptr);
    OM_uint32 ignored = 0;
    gss_release_name(&ignored, &name);
    if (GSS_ERROR(major))
      fail("no credentials for " + account, major, minor);
  } else if (mechanism != TGssMechanism::Negotiate) {
    major = gss_acquire_cred(&minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, &mechanisms, GSS_C_INITIATE,
                             &FState->Credential, nullptr, nullptr);
    if (GSS_ERROR(major))
      fail(std::string("no ") + (mechanism == TGssMechanism::Ntlm ? "NTLM" : "Kerberos") +
               " credentials of the current user (give a user name and password" +
               (mechanism == TGssMechanism::Kerberos ? ", or get a ticket with kinit)" : ")"),
           major, minor);
  } else {
    major = gss_acquire_cred(&minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, &mechanisms, GSS_C_INITIATE,
                             &FState->Credential, nullptr, nullptr);
    if (GSS_ERROR(major))
      fail("no credentials of the current user (give a user name and password, or get a "
           "Kerberos ticket with kinit)",
           major, minor);
  }
  if (mechanism == TGssMechanism::Negotiate) {
    // SPNEGO offers Kerberos and NTLM only, never a mechanism that would look elsewhere.
    gss_OID_desc offered[] = {kKerberosOid, kNtlmOid};
    gss_OID_set_desc set{2, offered};
    (void)gss_set_neg_mechs(&minor, FState->Credential, &set);
  }
}

TGssContext::~TGssContext() = default;

std::string_view TGssContext::Protocol() const {
  return kSpnegoEncrypted;
}

std::string TGssContext::Step(std::string_view serverToken) {
  OM_uint32 minor = 0;
  gss_buffer_desc input = View(serverToken);
  TBuffer output;
  OM_uint32 flags = 0;
  const OM_uint32 major = gss_init_sec_context(
      &minor, FState->Credential, &FState->Context, FState->Target, FState->Mechanism,
      GSS_C_MUTUAL_FLAG | GSS_C_CONF_FLAG | GSS_C_INTEG_FLAG | GSS_C_SEQUENCE_FLAG |
          GSS_C_REPLAY_FLAG,
      0, GSS_C_NO_CHANNEL_BINDINGS, serverToken.empty() ? GSS_C_NO_BUFFER : &input, &FState->Actual,
      &output.Value, &flags, nullptr);
  if (GSS_ERROR(major)) {
    const std::string text = StatusText(
        major, minor, FState->Actual != GSS_C_NO_OID ? FState->Actual : FState->Mechanism);
    if (GSS_ROUTINE_ERROR(major) == GSS_S_DEFECTIVE_CREDENTIAL ||
        GSS_ROUTINE_ERROR(major) == GSS_S_NO_CRED)
      throw os::EWmiAccessDenied("WS-Management of " + FHost +
                                 ": the credentials are not usable: " + text);
    throw os::EWmiError("WS-Management of " + FHost + ": authentication failed: " + text);
  }
  if (major == GSS_S_COMPLETE) {
    if ((flags & GSS_C_CONF_FLAG) == 0 || (flags & GSS_C_INTEG_FLAG) == 0)
      throw os::EWmiError("WS-Management of " + FHost +
                          ": the security context offers no encryption");
    // SPNEGO names itself; the seal's form depends on the mechanism it chose.
    gss_OID inner = GSS_C_NO_OID;
    OM_uint32 ignored = 0;
    if (!GSS_ERROR(gss_inquire_context(&ignored, FState->Context, nullptr, nullptr, nullptr, &inner,
                                       nullptr, nullptr, nullptr)) &&
        inner != GSS_C_NO_OID)
      FState->Actual = inner;
    FEstablished = true;
  }
  return output.Text();
}

TSealedPart TGssContext::Seal(std::string_view plain) {
  if (!FEstablished)
    throw os::EWmiError("WS-Management of " + FHost + ": no security context to seal with");
  OM_uint32 minor = 0;
  int sealed = 0;
  TSealedPart part;
  part.OriginalLength = plain.size();
  OM_uint32 major = 0;
  if (FState->IsNtlm()) {
    // gss-ntlmssp has no gss_wrap_iov; its gss_wrap gives the 16-byte signature, then the
    // sealed bytes.
    constexpr std::size_t kSignature = 16;
    gss_buffer_desc input = View(plain);
    TBuffer output;
    major = gss_wrap(&minor, FState->Context, 1, GSS_C_QOP_DEFAULT, &input, &sealed, &output.Value);
    if (!GSS_ERROR(major) && output.Value.length == plain.size() + kSignature) {
      const std::string all = output.Text();
      part.Header = all.substr(0, kSignature);
      part.Sealed = all.substr(kSignature);
    } else if (!GSS_ERROR(major)) {
      throw os::EWmiError("WS-Management of " + FHost + ": the NTLM seal has an unknown form");
    }
  } else {
    std::string data(plain);
    gss_iov_buffer_desc iov[3] = {};
    iov[0].type = GSS_IOV_BUFFER_TYPE_HEADER | GSS_IOV_BUFFER_FLAG_ALLOCATE;
    iov[1].type = GSS_IOV_BUFFER_TYPE_DATA;
    iov[1].buffer = View(data);
    iov[2].type = GSS_IOV_BUFFER_TYPE_PADDING | GSS_IOV_BUFFER_FLAG_ALLOCATE;
    major = gss_wrap_iov(&minor, FState->Context, 1, GSS_C_QOP_DEFAULT, &sealed, iov, 3);
    if (!GSS_ERROR(major)) {
      part.Header.assign(static_cast<const char*>(iov[0].buffer.value), iov[0].buffer.length);
      part.Sealed = data;
      part.Sealed.append(static_cast<const char*>(iov[2].buffer.value), iov[2].buffer.length);
    }
    OM_uint32 ignored = 0;
    gss_release_iov_buffer(&ignored, iov, 3);
  }
  if (GSS_ERROR(major))
    throw os::EWmiError("WS-Management of " + FHost +
                        ": cannot seal the request: " + StatusText(major, minor, FState->Actual));
  if (sealed == 0)
    throw os::EWmiError("WS-Management of " + FHost + ": the security context did not encrypt");
  return part;
}

std::string TGssContext::Unseal(const TSealedPart& part) {
  if (!FEstablished)
    throw os::EWmiError("WS-Management of " + FHost + ": no security context to unseal with");
  OM_uint32 minor = 0;
  int sealed = 0;
  std::string plain;
  OM_uint32 major = 0;
  if (FState->IsNtlm()) {
    const std::string token = part.Header + part.Sealed;
    gss_buffer_desc input = View(token);
    TBuffer output;
    major = gss_unwrap(&minor, FState->Context, &input, &output.Value, &sealed, nullptr);
    if (!GSS_ERROR(major))
      plain = output.Text();
  } else {
    std::string header = part.Header;
    plain = part.Sealed;
    gss_iov_buffer_desc iov[2] = {};
    iov[0].type = GSS_IOV_BUFFER_TYPE_HEADER;
    iov[0].buffer = View(header);
    iov[1].type = GSS_IOV_BUFFER_TYPE_DATA;
    iov[1].buffer = View(plain);
    major = gss_unwrap_iov(&minor, FState->Context, &sealed, nullptr, iov, 2);
    if (!GSS_ERROR(major))
      plain.resize(iov[1].buffer.length);
  }
  if (GSS_ERROR(major))
    throw os::EWmiError("WS-Management of " + FHost +
                        ": the answer failed its integrity check and was not used (" +
                        StatusText(major, minor, FState->Actual) + ")");
  if (sealed == 0)
    throw os::EWmiError("WS-Management of " + FHost + ": the answer was not encrypted");
  if (plain.size() != part.OriginalLength)
    throw os::EWmiError("WS-Management of " + FHost + ": the answer holds " +
                        std::to_string(plain.size()) + " bytes where it states " +
                        std::to_string(part.OriginalLength));
  return plain;
}

} // namespace ostrel::platform::linux_os
