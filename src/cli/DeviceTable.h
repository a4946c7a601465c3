#pragma once

#include "cli/PlainText.h"
#include "core/model/NetObject.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace ostrel::cli {

// JSON strings: JsonString of cli/PlainText.h (every control escaped, valid UTF-8).

// The device list's default visible columns as a text table: one header line, one line per
// device, columns padded with blanks. The cell texts are those of the grid.
void PrintDeviceTable(std::ostream& out, const std::vector<model::TNetObject>& devices);

// The table of a deep scan: the columns of what hosts tell about themselves (name, domain,
// user, OS, description, vendor, model, processor, memory, uptime) and the server-type names.
void PrintDeepDeviceTable(std::ostream& out, const std::vector<model::TNetObject>& devices);

// The devices as a JSON array of objects keyed by the device-file header names, plus "Alive".
void PrintDeviceJson(std::ostream& out, const std::vector<model::TNetObject>& devices);

} // namespace ostrel::cli
