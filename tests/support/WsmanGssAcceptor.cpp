#include "support/WsmanGssAcceptor.h"

#include <gssapi/gssapi.h>
#include <gssapi/gssapi_ext.h>

#include <cstring>

namespace ostrel::test {

namespace {

gss_OID_desc kNtlmOid{10, const_cast<char*>("\x2b\x06\x01\x04\x01\x82\x37\x02\x02\x0a")};

std::string Text(const gss_buffer_desc& buffer) {
  return {static_cast<const char*>(buffer.value), buffer.length};
}

std::string Status(OM_uint32 major, OM_uint32 minor) {
  std::string text;
  for (const auto& [code, type] : {std::pair{major, GSS_C_GSS_CODE}, {minor, GSS_C_MECH_CODE}}) {
    OM_uint32 context = 0;
    OM_uint32 ignored = 0;
    gss_buffer_desc message = GSS_C_EMPTY_BUFFER;
    if (code != 0 && gss_display_status(&ignored, code, type, GSS_C_NO_OID, &context, &message) ==
                         GSS_S_COMPLETE) {
      text += (text.empty() ? "" : "; ") + Text(message);
      gss_release_buffer(&ignored, &message);
    }
  }
  return text;
}

} // namespace

struct TGssAcceptor::TState {
  gss_ctx_id_t Context = GSS_C_NO_CONTEXT;
  bool Ntlm = false;
  ~TState() {
    OM_uint32 minor = 0;
    if (Context != GSS_C_NO_CONTEXT)
      gss_delete_sec_context(&minor, &Context, GSS_C_NO_BUFFER);
  }
};

TGssAcceptor::TGssAcceptor() : FState(std::make_unique<TState>()) {}

TGssAcceptor::~TGssAcceptor() = default;

TGssAcceptor::TStep TGssAcceptor::Accept(std::string_view clientToken) {
  OM_uint32 minor = 0;
  gss_buffer_desc input{clientToken.size(), const_cast<char*>(clientToken.data())};
  gss_buffer_desc output = GSS_C_EMPTY_BUFFER;
  gss_name_t client = GSS_C_NO_NAME;
  OM_uint32 flags = 0;
  const OM_uint32 major = gss_accept_sec_context(&minor, &FState->Context, GSS_C_NO_CREDENTIAL,
                                                 &input, GSS_C_NO_CHANNEL_BINDINGS, &client,
                                                 nullptr, &output, &flags, nullptr, nullptr);
  TStep step;
  step.Token = Text(output);
  OM_uint32 ignored = 0;
  gss_release_buffer(&ignored, &output);
  if (GSS_ERROR(major)) {
    step.Failed = true;
    step.Error = Status(major, minor);
  } else if (major == GSS_S_COMPLETE) {
    FEstablished = true;
    gss_buffer_desc name = GSS_C_EMPTY_BUFFER;
    if (gss_display_name(&ignored, client, &name, nullptr) == GSS_S_COMPLETE)
      FClient = Text(name);
    gss_release_buffer(&ignored, &name);
    gss_OID mechanism = GSS_C_NO_OID;
    (void)gss_inquire_context(&ignored, FState->Context, nullptr, nullptr, nullptr, &mechanism,
                              nullptr, nullptr, nullptr);
    FState->Ntlm = mechanism != GSS_C_NO_OID && mechanism->length == kNtlmOid.length &&
                   std::memcmp(mechanism->elements, kNtlmOid.elements, kNtlmOid.length) == 0;
  }
  if (client != GSS_C_NO_NAME)
    gss_release_name(&ignored, &client);
  return step;
}

std::optional<std::string> TGssAcceptor::Unseal(const std::string& header,
                                                const std::string& sealed) {
  const std::string token = header + sealed;
  OM_uint32 minor = 0;
  gss_buffer_desc input{token.size(), const_cast<char*>(token.data())};
  gss_buffer_desc output = GSS_C_EMPTY_BUFFER;
  int confidential = 0;
  const OM_uint32 major =
      gss_unwrap(&minor, FState->Context, &input, &output, &confidential, nullptr);
  std::optional<std::string> plain;
  if (!GSS_ERROR(major) && confidential != 0)
    plain = Text(output);
  OM_uint32 ignored = 0;
  gss_release_buffer(&ignored, &output);
  return plain;
}

std::pair<std::string, std::string> TGssAcceptor::Seal(const std::string& plain) {
  OM_uint32 minor = 0;
  int confidential = 0;
  if (FState->Ntlm) {
    gss_buffer_desc input{plain.size(), const_cast<char*>(plain.data())};
    gss_buffer_desc output = GSS_C_EMPTY_BUFFER;
    (void)gss_wrap(&minor, FState->Context, 1, GSS_C_QOP_DEFAULT, &input, &confidential, &output);
    const std::string all = Text(output);
    OM_uint32 ignored = 0;
    gss_release_buffer(&ignored, &output);
    return {all.substr(0, std::min<std::size_t>(16, all.size())),
            all.size() > 16 ? all.substr(16) : std::string()};
  }
  std::string data = plain;
  gss_iov_buffer_desc iov[3] = {};
  iov[0].type = GSS_IOV_BUFFER_TYPE_HEADER | GSS_IOV_BUFFER_FLAG_ALLOCATE;
  iov[1].type = GSS_IOV_BUFFER_TYPE_DATA;
  iov[1].buffer = {data.size(), data.data()};
  iov[2].type = GSS_IOV_BUFFER_TYPE_PADDING | GSS_IOV_BUFFER_FLAG_ALLOCATE;
  (void)gss_wrap_iov(&minor, FState->Context, 1, GSS_C_QOP_DEFAULT, &confidential, iov, 3);
  std::pair<std::string, std::string> result{Text(iov[0].buffer), data + Text(iov[2].buffer)};
  OM_uint32 ignored = 0;
  gss_release_iov_buffer(&ignored, iov, 3);
  return result;
}

} // namespace ostrel::test
