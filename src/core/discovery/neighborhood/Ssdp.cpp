#include "core/discovery/neighborhood/Ssdp.h"

#include "core/discovery/neighborhood/HttpMessage.h"
#include "core/discovery/neighborhood/XmlText.h"

#include <fmt/format.h>
#include <pugixml.hpp>

namespace ostrel::discovery {

std::string EncodeSsdpSearch(int maxWait) {
  return fmt::format("M-SEARCH * HTTP/1.1\r\nHOST: {}:{}\r\nMAN: \"ssdp:discover\"\r\nMX: {}\r\n"
                     "ST: ssdp:all\r\nUSER-AGENT: Linux UPnP/1.1 Ostrel\r\n\r\n",
                     kSsdpGroup, kSsdpPort, maxWait);
}

std::optional<TSsdpAnswer> DecodeSsdpAnswer(std::string_view datagram) {
  const auto head = DecodeHttpHead(datagram);
  if (!head || head->Status != 200)
    return std::nullopt;
  TSsdpAnswer answer;
  answer.Location = head->Headers.Get("LOCATION");
  answer.Server = head->Headers.Get("SERVER");
  answer.Target = head->Headers.Get("ST");
  answer.Usn = head->Headers.Get("USN");
  if (answer.Target.empty() && answer.Usn.empty())
    return std::nullopt;
  return answer;
}

std::optional<TUpnpDevice> DecodeUpnpDescription(std::string_view xml) {
  pugi::xml_document document;
  if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8))
    return std::nullopt;
  const pugi::xml_node root = document.document_element();
  if (XmlLocalName(root) != "root")
    return std::nullopt;
  pugi::xml_node device;
  for (const pugi::xml_node child : root.children())
    if (XmlLocalName(child) == "device")
      device = child;
  if (!device)
    return std::nullopt;
  TUpnpDevice result;
  for (const pugi::xml_node child : device.children()) {
    const auto name = XmlLocalName(child);
    std::string value = child.child_value();
    if (name == "friendlyName")
      result.FriendlyName = std::move(value);
    else if (name == "manufacturer")
      result.Manufacturer = std::move(value);
    else if (name == "modelName")
      result.ModelName = std::move(value);
    else if (name == "modelDescription")
      result.ModelDescription = std::move(value);
  }
  return result;
}

} // namespace ostrel::discovery
