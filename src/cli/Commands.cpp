#include "cli/ADCommand.h"
#include "cli/Cli.h"
#include "cli/DiffCommand.h"
#include "cli/ExploreCommand.h"
#include "cli/InterfacesCommand.h"
#include "cli/InventoryCommand.h"
#include "cli/LookupCommands.h"
#include "cli/NeighborhoodCommand.h"
#include "cli/PortCommand.h"
#include "cli/PrintCommand.h"
#include "cli/ProbeCommands.h"
#include "cli/RemoteActionCommand.h"
#include "cli/ScanCommand.h"
#include "cli/ServerInfoCommand.h"
#include "cli/SnmpCommand.h"
#include "cli/VendorCommand.h"
#include "cli/WakeCommand.h"
#include "cli/WmiCommand.h"

namespace ostrel::cli {

const std::vector<TCommand>& Commands() {
  static const std::vector<TCommand> kCommands = {
      {"version", "", "Print the program's name, version and licence",
       [](const TArgs&, TCliContext& context) { return RunCli({"--version"}, context); }},
      {"vendor", "MAC...", "Print the network-card vendor of each MAC address", RunVendorCommand,
       "Each MAC address may be written with \"-\", \":\" or no separator; the first three bytes "
       "name the vendor in the IEEE registry."},
      {"port", "PORT...", "Print the service description of each port number", RunPortCommand},
      {"ping", "ADDR [RETRIES [TIMEOUT_MS]]",
       "Ping a host (ICMP echo) and print its mean round trip", RunPingCommand,
       "Sends RETRIES echo requests (default 1), waiting up to TIMEOUT_MS milliseconds for each "
       "answer (default 1000)."},
      {"arp", "ADDR", "Find a host's MAC by ARP, the neighbour table or the local adapters",
       RunArpCommand},
      {"netbios", "ADDR", "Ask a host for its NetBIOS names and MAC (node status)",
       RunNetBIOSCommand},
      {"resolve", "NAME|ADDR", "Resolve a host name to addresses, or an address to its name",
       RunResolveCommand},
      {"ports", "ADDR LIST", "Probe the TCP ports of a list such as \"139,3389\"", RunPortsCommand},
      {"snmp",
       "ADDR [OID...] [OPTIONS]",
       "Ask a host's SNMP agent for objects (SNMP version 1 get)",
       RunSnmpCommand,
       "Without an OID, asks for the system group that a deep scan reads: sysDescr, sysName, "
       "sysUpTime (in hundredths of a second), sysContact and sysLocation; these names may "
       "also be given instead of their OIDs. Each OID is asked in a get request of its own, "
       "all at the same time, and printed as NAME=VALUE. Text that is not printable is shown "
       "in hex (\"00 50 56 0A 00 0B\"). The community is a password to many agents: rather "
       "than --community, which other users can see in the process list, put it into the "
       "environment variable OSTREL_SNMP_COMMUNITY. It is never printed. Exit status 1 when "
       "no object was read.",
       {
           {"--community", "C",
            "Use the community C (default: OSTREL_SNMP_COMMUNITY, else public)."},
           {"--timeout", "MS", "Wait up to MS milliseconds for each answer (default 5000)."},
           {"--json", "", "Print JSON instead of text."},
       }},
      {"scan",
       "TARGET... [OPTIONS]",
       "Scan IPv4 targets and print the live hosts (and save them with --csv)",
       RunScanCommand,
       "A TARGET is an address (192.168.1.7), a block (192.168.1.0/24, scanned without its "
       "network and broadcast addresses up to a /30), a range per part (192.168.1.1-254, "
       "10.0.0-3.1-254, 192.168.1.*), a range of whole addresses (192.168.1.1-192.168.1.50) or "
       "a host name (nas.example, or nas.example/24 for the block around it). Several targets "
       "may be given, also separated by commas; each address is scanned once, in the order "
       "given.\n\n"
       "Two plain addresses alone are the first and the last address of a range, as in 'scan "
       "192.168.1.1 192.168.1.254'. One scan takes at most 65536 addresses.\n\n"
       "The table lists the hosts that answered, sorted by address; progress and the status "
       "texts go to standard error. Ctrl+C cancels the scan and still prints what was found.",
       {
           {"-iL, --input-list", "FILE",
            "Read targets from FILE: one or more per line, separated by commas or blanks; \"#\" "
            "starts a comment.",
            "file"},
           {"--threads", "N", "Probe N hosts at once, from 1 to 255 (default 50)."},
           {"--icmp|--no-icmp", "", "Ping each address (on by default)."},
           {"--timeout", "MS", "Wait up to MS milliseconds for each echo answer (default 1000)."},
           {"--retries", "N", "Send up to N echo requests, from 1 to 10 (default 1)."},
           {"--rate", "N",
            "Send the echo, ARP and NetBIOS requests of the range together, N per second, "
            "from 1 to 1000000 (default 5000)."},
           {"--no-sweep", "", "Probe every host on its own instead (slower, same results)."},
           {"--netbios|--no-netbios", "",
            "Ask each address for its NetBIOS names (off by default)."},
           {"--arp|--no-arp", "",
            "Send ARP to every address, not only to those that answered (off by default)."},
           {"--ipv6|--no-ipv6", "", "Look up the IPv6 addresses of named hosts (off by default)."},
           {"--ports", "LIST",
            "Probe the TCP ports of LIST: ports and ranges, such as \"22,80,8000-8100\"."},
           {"--no-ports", "", "Probe no TCP ports."},
           {"--deep|--no-deep", "",
            "Ask live hosts about themselves: server and workstation information, logged-on "
            "users, clock and uptime (off by default). The hosts are logged on to with the "
            "credentials stored by the preferences of ostrel, where the settings file holds "
            "them (not those kept in the desktop's secret store)."},
           {"--registry", "", "Also read each host's remote registry (implies --deep)."},
           {"--wmi", "", "Also ask each host through WMI (implies --deep)."},
           {"--snmp", "", "Also read each host's SNMP system group (implies --deep)."},
           {"--user", "USER",
            "Log on to the hosts as USER, before the stored credentials; the password comes "
            "from OSTREL_PASSWORD or is asked on the terminal, never on the command line."},
           {"--domain", "DOMAIN", "The domain of --user."},
           {"--csv", "FILE", "Save the hosts found as a device list.", "file"},
           {"--inventory", "[URL]",
            "Store the scan in the inventory and say what is new, changed and gone: the file "
            "~/.local/share/Varlo/Ostrel/inventory.sqlite (under XDG_DATA_HOME when set), or "
            "URL: --inventory=FILE, sqlite:FILE or a postgresql:// URL (keep its password in "
            "~/.pgpass, not in the URL). Without this option nothing is stored."},
           {"--json", "", "Print JSON instead of the table."},
           {"--all", "", "List every address scanned, also those that did not answer."},
           {"--local", "",
            "Add the network of the interface that leads to the internet to the targets."},
       }},
      {"server-info",
       "HOST [--user USER [--domain DOMAIN]] [--json]",
       "Ask a host for its server, workstation and clock data and SMB2 OS version",
       RunServerInfoCommand,
       "Reads the server comment, type bits and version, the computer name and LAN group, "
       "and the host's clock through the Windows network-management calls (anonymously unless "
       "--user is given), and the OS version and names the host's SMB2 NTLM challenge carries "
       "without any login. The password of --user comes from the environment variable "
       "OSTREL_PASSWORD or is asked for on the terminal; it is never an argument. Each call "
       "waits at most 10 seconds.",
       {{"--user", "USER", "Log on as USER; the host must accept the password."},
        {"--domain", "DOMAIN", "The domain or workgroup of USER."},
        {"--json", "", "Print JSON instead of the table."}}},
      {"neighborhood",
       "--interface IF [OPTIONS]",
       "List the devices of the network neighbourhood (and scan them with --scan)",
       RunNeighborhoodCommand,
       "Asks the local network on the interface IF, all at once: WS-Discovery (Windows "
       "computers, printers), multicast DNS service discovery (printers, NAS, Linux hosts), "
       "SSDP (routers, media devices) and the NetBIOS name service. The answers are merged by "
       "address into one line per device with its name, description, workgroup, addresses and "
       "the protocols that saw it. Queries leave through IF only. Exit status 1 when nothing "
       "answered.",
       {
           {"-i, --interface", "IF", "Ask on the network interface IF (required)."},
           {"--timeout", "MS", "Collect answers for MS milliseconds (default 3000)."},
           {"--scan", "", "Put the devices into a list and scan their addresses."},
           {"--json", "", "Print JSON instead of the table."},
       }},
      {"ad",
       "[DOMAIN] [OPTIONS]",
       "List the computers of an Active Directory domain",
       RunADCommand,
       "Reads the computer objects of DOMAIN over LDAP, protected by StartTLS (or LDAPS with "
       "--ldaps) with the server's certificate checked, and prints each computer's name, "
       "description, operating system, domain, DNS host name and IPv4 addresses. With --user "
       "the logon is a simple bind whose password comes from the environment variable "
       "OSTREL_PASSWORD or a prompt without echo, never from the command line; without it, "
       "the Kerberos ticket of the caller is used. Without DOMAIN, this machine's domain is read "
       "(the Kerberos default realm, the sssd domain or the resolver's search domain). Exit "
       "status 1 when the domain lists no computer (no user, no group with --users, --groups).",
       {
           {"--server", "HOST",
            "Ask the domain controller HOST (default: the first the DNS service records "
            "_ldap._tcp.dc._msdcs.DOMAIN name, else DOMAIN's own name)."},
           {"--user", "USER", "Log on as USER (user, user@domain or DOMAIN\\user)."},
           {"--ca-file", "FILE", "Trust the CA certificate in FILE as well.", "file"},
           {"--ldaps", "", "Use LDAP over TLS (port 636) instead of StartTLS."},
           {"--scan", "", "Put the computers that resolve into a list and scan them."},
           {"--users", "",
            "List the users instead: account name, full name, principal name, description, "
            "SID, last logon and DN."},
           {"--groups", "",
            "List the groups instead: account name, description, SID, members and DN."},
           {"--json", "", "Print JSON instead of the table."},
           {"--csv", "", "Print semicolon-separated values."},
       }},
      {"interfaces",
       "[--json]",
       "Print this machine's network interfaces, addresses and servers",
       RunInterfacesCommand,
       "",
       {{"--json", "", "Print JSON with the traffic counters too."}}},
      {"open",
       "FILE.csv [--json]",
       "Print a saved device list",
       RunOpenCommand,
       "",
       {{"--json", "", "Print JSON instead of the table."}},
       true},
      {"diff",
       "OLD.csv NEW.csv [--json] [--all]",
       "Show the devices that are new, changed or gone between two saved device lists",
       RunDiffCommand,
       "A device is the same in both lists when its MAC address is (a locally administered, "
       "random MAC together with its name), else when its IPv4 address and name are. A device "
       "only in NEW is new, one only in OLD is gone, and one whose name, addresses, OS, ports, "
       "user, workgroup or other description differ is changed, with the old and new values. "
       "Round trips, times and uptime are no change. Needs no inventory. Exit status 0 when "
       "the lists hold the same devices, 1 when they differ, 2 for bad input.",
       {
           {"--json", "", "Print JSON instead of the table."},
           {"--all", "", "List the unchanged devices too."},
       },
       true},
      {"inventory",
       "[--new|--gone|--changed] [--unknown] [OPTIONS]",
       "List the devices of the inventory that scans with --inventory fill",
       RunInventoryCommand,
       "Each device shows what the last scan of its address found: new (never seen before), "
       "changed (a field such as the name, MAC, OS, ports or user differs from the time "
       "before), gone (in the scanned range, seen before, silent now) or unchanged; with its "
       "first and last sighting and the number of scans that saw it. A device is its MAC "
       "address (a locally administered, random MAC together with its name), else its IPv4 "
       "address and name. The state options may be combined. Exit status 1 when no device is "
       "listed.",
       {
           {"--new", "", "Only the devices that the last scan of their address found new."},
           {"--gone", "", "Only the devices that are gone."},
           {"--changed", "", "Only the devices that changed."},
           {"--unknown", "", "Only the devices not marked as known."},
           {"--since", "WHEN",
            "Only what happened since WHEN: a span back from now (30m, 12h, 7d, 2w) or a local "
            "date and time (2026-12-01, \"2026-12-01 08:30\")."},
           {"--json", "", "Print JSON instead of the table."},
           {"--csv", "", "Print semicolon-separated values."},
           {"--mark", "KEY",
            "Mark the device KEY (the Key column) as known, with --owner NAME and --note TEXT, "
            "instead of listing."},
           {"--unmark", "KEY", "Mark the device KEY as unknown again."},
           {"--owner", "NAME", "The owner of the device that --mark marks."},
           {"--note", "TEXT", "A note on the device that --mark marks."},
           {"--inventory", "URL",
            "Read the inventory at URL (a file, sqlite:FILE or a postgresql:// URL) instead of "
            "the default file."},
       }},
      {"whois",
       "QUERY... [OPTIONS]",
       "Look up the registration records of domain names and IPv4 addresses (WHOIS)",
       RunWhoisCommand,
       "Each QUERY is a domain name or an IPv4 address; several may be given, also separated by "
       "commas. An address is asked at the registry that holds its first octet, a domain name at "
       "the registry of its top-level domain; referrals to a registrar's server are followed "
       "(at most three, never back to a server already asked). The queries run at the same "
       "time. Exit status 1 when no record was found.",
       {
           {"--server", "HOST[:PORT]",
            "Ask HOST first instead of the registry's server; referrals are still followed."},
           {"--convert", "", "Resolve domain names and look up their first IPv4 address."},
           {"--json", "", "Print JSON instead of text."},
       }},
      {"vt",
       "DOMAIN [--host URL] [--json]",
       "Print a domain's reputation report from the VirusTotal service",
       RunVTCommand,
       "Asks version 2 of the VirusTotal interface for the domain report and the URL report of "
       "DOMAIN. It needs your own API key (free after signing up at www.virustotal.com) in the "
       "environment variable OSTREL_VT_API_KEY.",
       {
           {"--host", "URL", "Send the requests to URL (default https://www.virustotal.com)."},
           {"--json", "", "Print JSON instead of text."},
       }},
      {"external-ip",
       "[--url URL] [--json]",
       "Print the address under which this network is seen from the internet",
       RunExternalIpCommand,
       "Asks a web service that answers with a JSON object (by default "
       "https://ipinfo.io/json) and prints its members, one per line.",
       {
           {"--url", "URL", "Ask the service at URL instead."},
           {"--json", "", "Print the service's members as a JSON object."},
       }},
      {"wmi",
       "HOST QUERY [OPTIONS]",
       "Ask a Windows host's WMI over WS-Management and print the objects",
       RunWmiCommand,
       "QUERY is a WQL statement such as \"select * from Win32_OperatingSystem\" or a class "
       "name such as Win32_BIOS, whose own objects (not those of its subclasses) are listed. "
       "The host's WinRM service is asked over HTTP on port 5985 with every message encrypted "
       "by the logon's security context (Negotiate: Kerberos, else NTLM), as a Windows host "
       "accepts it out of the box; with --https over HTTPS on port 5986, whose certificate must "
       "verify against the system's authorities (or --ca), or whose public key must match "
       "--pin. Without --user, a Kerberos ticket of the user (kinit) logs on. The "
       "password of --user comes from the environment variable OSTREL_PASSWORD or is asked for "
       "on the terminal without echo; it is never taken from the command line. Values are "
       "shown as WMI shows them: arrays of numbers joined by \";\", other arrays by \"|\", "
       "\"NULL\" for a null. Exit status 1 when the host cannot be reached or the query fails.",
       {
           {"--user", "USER", "Log on as USER (a local or domain account)."},
           {"--domain", "DOMAIN", "The domain of USER."},
           {"--namespace", "NS", "Query the namespace NS (default root\\CIMV2)."},
           {"--pin", "SHA256",
            "Accept the server whose public key has this SHA-256 (64 hexadecimal digits, \":\" "
            "allowed, or sha256//BASE64), whoever signed its certificate."},
           {"--auth", "METHOD",
            "Log on with negotiate, kerberos, ntlm, or basic (HTTPS only) (default auto: "
            "negotiate, which uses Kerberos when it can and NTLM otherwise)."},
           {"--ca", "FILE", "Trust the certificate authorities of FILE (PEM).", "file"},
           {"--http", "", "Use HTTP with encrypted messages (port 5985), the default."},
           {"--https", "", "Use HTTPS (port 5986) instead."},
           {"--unencrypted", "",
            "Use HTTP with readable messages (port 5985); only for hosts that allow unencrypted "
            "traffic; Basic is never sent then."},
           {"--port", "PORT", "Connect to PORT instead of 5985 (5986 with --https)."},
           {"--timeout", "MS", "Wait up to MS milliseconds for each answer (default 60000)."},
           {"--json", "", "Print a JSON array of objects instead of the table."},
       }},
      {"explore",
       "HOST PAGE [OPTIONS]",
       "Show one page of the device explorer for a host",
       RunExploreCommand,
       "PAGE is one of shares, sessions, files (open files), services, processes, software, "
       "terminal-sessions, accounts, event-log, journal, counters, ports and wmi; the columns "
       "and texts are those of the explorer window. HOST is a name or an IPv4 address; "
       "localhost (or \".\") reads this machine from its own sources. Processes and software "
       "of a host whose WMI cannot be reached are read over SNMP instead. With --user the "
       "host is logged on to first, and logged off afterwards; the password comes from "
       "OSTREL_PASSWORD or is asked for on the terminal without echo, never from the command "
       "line. Exit status 1 when the host refused or the page could not be read.",
       {
           {"--format", "FORMAT",
            "Print a table (default), csv (the explorer's export: \";\" between values) or "
            "json (dates written year first)."},
           {"--user", "USER", "Log on to the host as USER first."},
           {"--domain", "DOMAIN", "The domain of USER."},
           {"--log", "NAME",
            "event-log: read the log NAME (without it, list the logs of the host)."},
           {"--source", "LIST", "event-log: only the records of these sources (comma list)."},
           {"--limit", "N", "event-log: at most N records, newest first (default 100)."},
           {"--machine", "NAME", "journal: the host's computer name (default: HOST)."},
           {"--object", "OBJECT",
            "counters: list the counters and instances of OBJECT (without it, the objects)."},
           {"--counter", "COUNTER", "counters: sample COUNTER of OBJECT for every instance."},
           {"--ports", "LIST", "ports: the TCP ports to probe, such as 1-65535 (default 1-1024)."},
           {"--timeout", "S", "ports: wait up to S seconds for a silent port (default 5)."},
           {"--threads", "N",
            "ports: without the SYN sweep, connect to N ports at once, 1 to 255 (default 50)."},
           {"--query", "QUERY",
            "wmi: a WQL statement such as \"select Name from Win32_BIOS\", or a class name."},
       }},
      {"wake",
       "MAC [--interface IF] [--address BCAST]...",
       "Wake a computer up by a Wake-on-LAN packet",
       RunWakeCommand,
       "Sends the wake packet for MAC (00-11-22-33-44-55, 00:11:22:33:44:55 or 001122334455) "
       "to UDP port 9 of the broadcast address 255.255.255.255 and, with --interface, of the "
       "interface's own networks.",
       {
           {"-i, --interface", "IF", "Send through the network interface IF."},
           {"--address", "BCAST", "Send to BCAST instead (may be given more than once)."},
       }},
      {"execute",
       "HOST --yes [--user USER [--domain DOMAIN]] -- CMDLINE",
       "Start a program on a host",
       RunExecuteCommand,
       "Starts CMDLINE on HOST (through WMI on a Windows host) and prints the new process's "
       "identifier. Nothing happens without --yes. The password of --user comes from "
       "OSTREL_PASSWORD or is asked for on the terminal without echo.",
       {
           {"--yes", "", "Start it: without this the command only says what it would do."},
           {"--user", "USER", "Act as USER."},
           {"--domain", "DOMAIN", "The domain of USER."},
       }},
      {"shutdown",
       "HOST --yes [OPTIONS]",
       "Shut a host down or restart it",
       RunShutdownCommand,
       "Asks HOST to shut down (localhost: this machine). Nothing happens without --yes. The "
       "password of --user comes from OSTREL_PASSWORD or is asked for on the terminal without "
       "echo.",
       {
           {"--yes", "", "Do it: without this the command only says what it would do."},
           {"--restart", "", "Restart instead of shutting down."},
           {"--force", "", "Close applications with unsaved changes."},
           {"--timeout", "S", "Show the shutdown message for S seconds, 0 to 100 (default 20)."},
           {"--message", "TEXT", "The message shown to the host's users."},
           {"--user", "USER", "Act as USER."},
           {"--domain", "DOMAIN", "The domain of USER."},
       }},
      {"print",
       "FILE.csv --pdf OUT.pdf [OPTIONS]",
       "Write a saved device list as a printed report (PDF)",
       RunPrintCommand,
       "Lays the list out as the program prints it: the title, the chosen columns in the grid's "
       "default order, one line per device in the file's order, a header on every page and the "
       "page number at the bottom. Pages are A4, landscape unless --portrait is given.",
       {
           {"--pdf", "FILE", "Write the report to FILE.", "file"},
           {"--title", "TEXT", "The report title (default: the list's file name)."},
           {"--columns", "LIST",
            "Print the columns of LIST, captions separated by commas, such as \"IPv4 "
            "Address,Name,Model\" (default: the grid's default columns)."},
           {"--use-description", "", "Print the description where a device has no model."},
           {"--portrait", "", "Print in portrait orientation."},
       },
       true},
  };
  return kCommands;
}

} // namespace ostrel::cli
