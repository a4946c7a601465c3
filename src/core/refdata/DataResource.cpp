#include "core/refdata/DataResource.h"

#include "core/text/Windows1252.h"

#include <fmt/core.h>
#include <zlib.h>

#include <array>
#include <climits>
#include <string>

// Defined by the sources that ostrel-pack generates from data/ at build time.
namespace ostrel::refdata::embedded {
extern const unsigned char kResourceIEEEOUI[];
extern const std::size_t kResourceIEEEOUISize;
extern const unsigned char kResourcePN[];
extern const std::size_t kResourcePNSize;
extern const unsigned char kResourceSNMPEN[];
extern const std::size_t kResourceSNMPENSize;
} // namespace ostrel::refdata::embedded

namespace ostrel::refdata {

namespace {

struct TEmbeddedResource {
  std::string_view Name;
  const unsigned char* Data;
  const std::size_t& Size;
};

const std::array<TEmbeddedResource, 3> kEmbeddedResources = {{
    {"IEEEOUI", embedded::kResourceIEEEOUI, embedded::kResourceIEEEOUISize},
    {"PN", embedded::kResourcePN, embedded::kResourcePNSize},
    {"SNMPEN", embedded::kResourceSNMPEN, embedded::kResourceSNMPENSize},
}};

// Ends the inflate state on every path.
class TInflater {
public:
  TInflater() {
    if (inflateInit(&FStream) != Z_OK)
      throw EDataResourceError("Cannot start the zlib decompressor");
  }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  ~TInflater() { inflateEnd(&FStream); }

  z_stream& Stream() { return FStream; }

private:
  z_stream FStream{};
};

[[noreturn]] void ThrowDamaged(std::string_view name, std::string_view reason) {
  throw EDataResourceError(fmt::format("Data resource \"{}\" is damaged: {}", name, reason));
}

std::string Inflate(std::span<const unsigned char> compressed, std::string_view name) {
  if (compressed.size() > UINT_MAX)
    ThrowDamaged(name, "it is too large");
  TInflater inflater;
  z_stream& stream = inflater.Stream();
  // zlib takes a non-const pointer but does not write through next_in.
  stream.next_in = const_cast<Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());

  std::string text;
  std::array<char, 64 * 1024> chunk{};
  while (true) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    const int result = inflate(&stream, Z_NO_FLUSH);
    text.append(chunk.data(), chunk.size() - stream.avail_out);
    if (result == Z_STREAM_END)
      return text;
    if (result == Z_BUF_ERROR || (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
      ThrowDamaged(name, "the compressed stream ends too early");
    if (result != Z_OK)
      ThrowDamaged(name, stream.msg != nullptr ? stream.msg : fmt::format("zlib error {}", result));
  }
}

} // namespace

std::span<const unsigned char> FindDataResource(std::string_view name) {
  for (const auto& resource : kEmbeddedResources) {
    if (resource.Name == name)
      return {resource.Data, resource.Size};
  }
  throw EDataResourceError(fmt::format("Data resource \"{}\" does not exist", name));
}

void LoadDataResource(std::string_view name, TThreadStringList& list) {
  list.Clear();
  LoadDataResource(FindDataResource(name), name, list);
}

void LoadDataResource(std::span<const unsigned char> resource, std::string_view name,
                      TThreadStringList& list) {
  list.Clear();
  if (resource.size() <= kDataResourcePrefixSize)
    ThrowDamaged(name, "it is shorter than its header");
  // The prefix is skipped without comparing it, as the format prescribes.
  const std::string text = Inflate(resource.subspan(kDataResourcePrefixSize), name);
  list.SetText(text::Windows1252ToUtf8(text));
}

} // namespace ostrel::refdata
