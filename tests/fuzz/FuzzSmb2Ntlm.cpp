// SMB2 NEGOTIATE and SESSION_SETUP answers with their NTLM challenge (TCP 445 of any host).
#include "FuzzSupport.h"
#include "core/probes/codecs/Smb2Ntlm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const auto bytes = fuzz::AsBytes(data, size);
  (void)probes::DecodeSmb2FrameLength(bytes);
  (void)probes::DecodeSmb2NegotiateResponse(bytes);
  if (const auto blob = probes::DecodeSmb2SessionSetupBlob(bytes)) {
    fuzz::Check(blob->data() >= data && blob->data() + blob->size() <= data + size,
                "the blob lies inside the message");
    (void)probes::DecodeNtlmChallenge(*blob);
  }
  // The input as a bare security blob too.
  if (const auto info = probes::DecodeNtlmChallenge(bytes))
    fuzz::Check(info->NetBIOSComputer.size() <= size * 2, "names come from the input");
  return 0;
}
