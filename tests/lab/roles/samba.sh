# Samba file servers of the test lab, sourced by lab.sh. The host named smb runs smbd with a
# known server string, workgroup, NetBIOS name, shares, users and groups; on the host named
# smbhang a listener accepts SMB connections and never answers (a hung server: only a deadline
# ends a call to it). The host named smbclient logs on to smb as the second user and holds one
# file of the public share open.

export LAB_SMB_NETBIOS=LABFILES
export LAB_SMB_WORKGROUP=LABWG
export LAB_SMB_COMMENT="Ostrel lab file server"
export LAB_SMB_USER=labadmin
export LAB_SMB_PASSWORD="Lab-Pa55word"
# The second user, who holds LAB_SMB_HELD_FILE open from the host smbclient.
export LAB_SMB_USER2=labuser
export LAB_SMB_PASSWORD2="Lab-Us3r-pass"
export LAB_SMB_USER2_FULLNAME="Lab User"
export LAB_SMB_USER2_COMMENT="Ostrel lab user"
# Shares besides IPC$: name|type|comment (type as the share lists show it).
export LAB_SMB_SHARES="data|Disk|Lab data
public|Disk|Lab documents
labprinter|Print|Lab printer"
# A global group of both users, a local group of the second one, and the built-in
# Administrators with the first user as member.
export LAB_SMB_GLOBAL_GROUP="Lab Staff"
export LAB_SMB_LOCAL_GROUP="Lab Operators"
export LAB_SMB_HELD_FILE=held.txt

# smbd runs in a process group of its own: on exit it signals its whole group, which would
# otherwise include the test script.
# smbd needs a Unix account behind its user: the account lives in copies of passwd and group
# that are bind-mounted over the system's in a mount namespace of smbd's own, so the machine's
# account files stay untouched.
lab_smbd_start() { # host address
  local host=$1 address=$2 dir="$LAB_DIR/smbd"
  mkdir -p "$dir"/{lock,state,cache,private,pid,ncalrpc,share,public,spool}
  # The users reach the shared folders through these.
  chmod 711 "$LAB_DIR" "$dir"
  chmod 1777 "$dir/public" "$dir/spool"
  cat >"$dir/smb.conf" <<CONF
[global]
  netbios name = $LAB_SMB_NETBIOS
  workgroup = $LAB_SMB_WORKGROUP
  server string = $LAB_SMB_COMMENT
  server role = standalone server
  interfaces = $address/$LAB_SUBNET_BITS
  bind interfaces only = yes
  smb ports = 445
  disable netbios = yes
  passdb backend = tdbsam:$dir/private/passdb.tdb
  lock directory = $dir/lock
  state directory = $dir/state
  cache directory = $dir/cache
  private dir = $dir/private
  pid directory = $dir/pid
  ncalrpc dir = $dir/ncalrpc
  log file = $dir/log.%m
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
[data]
  path = $dir/share
  comment = Lab data
  read only = yes
[public]
  path = $dir/public
  comment = Lab documents
  read only = no
[labprinter]
  path = $dir/spool
  comment = Lab printer
  printable = yes
  print command = /bin/true
CONF
  cp /etc/passwd "$dir/passwd"
  cp /etc/group "$dir/group"
  cat >>"$dir/passwd" <<USERS
$LAB_SMB_USER:x:64000:64000:Ostrel lab:/nonexistent:/usr/sbin/nologin
$LAB_SMB_USER2:x:64001:64001:Ostrel lab:/nonexistent:/usr/sbin/nologin
USERS
  cat >>"$dir/group" <<GROUPS
$LAB_SMB_USER:x:64000:
$LAB_SMB_USER2:x:64001:
labstaff:x:64010:$LAB_SMB_USER,$LAB_SMB_USER2
labops:x:64011:
labadmins:x:64012:$LAB_SMB_USER
GROUPS
  # The lab's passwords reach smbpasswd on its standard input only. The first user is an
  # administrator with the disk-operator right, which listing and closing open files need.
  lab_start "$host" smbd env LAB_SMB_DIR="$dir" LAB_SMB_USER="$LAB_SMB_USER" \
    LAB_SMB_PASSWORD="$LAB_SMB_PASSWORD" LAB_SMB_USER2="$LAB_SMB_USER2" \
    LAB_SMB_PASSWORD2="$LAB_SMB_PASSWORD2" unshare -m bash -c '
    set -e
    mount --bind "$LAB_SMB_DIR/passwd" /etc/passwd
    mount --bind "$LAB_SMB_DIR/group" /etc/group
    conf=$LAB_SMB_DIR/smb.conf
    printf "%s\n%s\n" "$LAB_SMB_PASSWORD" "$LAB_SMB_PASSWORD" |
      smbpasswd -c "$conf" -s -a "$LAB_SMB_USER" >/dev/null
    printf "%s\n%s\n" "$LAB_SMB_PASSWORD2" "$LAB_SMB_PASSWORD2" |
      smbpasswd -c "$conf" -s -a "$LAB_SMB_USER2" >/dev/null
    unset LAB_SMB_PASSWORD LAB_SMB_PASSWORD2
    pdbedit -s "$conf" -r -u "$LAB_SMB_USER2" -f "$LAB_SMB_USER2_FULLNAME" \
      --account-desc "$LAB_SMB_USER2_COMMENT" >/dev/null
    net -s "$conf" groupmap add ntgroup="$LAB_SMB_GLOBAL_GROUP" unixgroup=labstaff type=domain \
      comment="Lab staff" >/dev/null
    net -s "$conf" groupmap add ntgroup="$LAB_SMB_LOCAL_GROUP" unixgroup=labops type=local \
      comment="Lab operators" >/dev/null
    net -s "$conf" groupmap add sid=S-1-5-32-544 ntgroup=Administrators unixgroup=labadmins \
      type=builtin >/dev/null
    net -s "$conf" sam addmem "$LAB_SMB_LOCAL_GROUP" "$LAB_SMB_USER2" >/dev/null
    net -s "$conf" sam addmem BUILTIN\\Administrators "$LAB_SMB_USER" >/dev/null
    net -s "$conf" sam rights grant "$LAB_SMB_USER" SeDiskOperatorPrivilege >/dev/null
    exec smbd --foreground --debug-stdout -d 1 -s "$conf"
  '
}


# Logs on to smb (at ADDRESS) from the host smbclient as the second user, writes the held file
# and keeps it open for an hour; the lab's teardown ends it. The password goes in a file that
# only root reads, never on a command line.
lab_smb_holder_start() { # address
  local auth="$LAB_DIR/smbclient.auth"
  (umask 077 && printf 'username=%s\npassword=%s\ndomain=%s\n' "$LAB_SMB_USER2" \
    "$LAB_SMB_PASSWORD2" "$LAB_SMB_WORKGROUP" >"$auth")
  lab_start smbclient smb-holder bash -c '
    share=//$1/public auth=$2 file=$3
    for _ in $(seq 150); do
      smbclient "$share" -A "$auth" -s /dev/null -c "put /etc/hostname $file" && break
      sleep 0.4
    done
    # smbclient acts on each command as it comes only on a terminal: script gives it one.
    { sleep 1; echo "open $file"; sleep 3600; } |
      script -qfec "smbclient $share -A $auth -s /dev/null" /dev/null
  ' smb-holder "$1" "$auth" "$LAB_SMB_HELD_FILE"
}

lab_start_samba_roles() {
  local name address _rest
  while read -r name address _rest; do
    case "$name" in
    smb)
      if command -v smbd >/dev/null && command -v smbpasswd >/dev/null; then
        lab_smbd_start smb "$address"
      else
        echo "lab: smbd is missing (run tools/setup): the host smb runs no SMB server" >&2
      fi
      ;;
    smbclient)
      if command -v smbclient >/dev/null && command -v script >/dev/null; then
        lab_smb_holder_start "$(lab_host_lines | awk '$1 == "smb" {print $2}')"
      else
        echo "lab: smbclient is missing (run tools/setup): nobody holds a file open on smb" >&2
      fi
      ;;
    smbhang)
      lab_start smbhang smb-hang socat "TCP-LISTEN:445,bind=$address,fork,reuseaddr" \
        SYSTEM:"sleep 3600"
      ;;
    esac
  done < <(lab_host_lines)
}
