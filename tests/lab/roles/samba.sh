# Samba file servers of the test lab, sourced by lab.sh. The host named smb runs smbd with a
# known server string, workgroup, NetBIOS name and one user; on the host named smbhang a
# listener accepts SMB connections and never answers (a hung server: only a deadline ends a
# call to it).

export LAB_SMB_NETBIOS=LABFILES
export LAB_SMB_WORKGROUP=LABWG
export LAB_SMB_COMMENT="Ostrel lab file server"
export LAB_SMB_USER=labadmin
export LAB_SMB_PASSWORD="Lab-Pa55word"

# smbd runs in a process group of its own: on exit it signals its whole group, which would
# otherwise include the test script.
# smbd needs a Unix account behind its user: the account lives in copies of passwd and group
# that are bind-mounted over the system's in a mount namespace of smbd's own, so the machine's
# account files stay untouched.
lab_smbd_start() { # host address
  local host=$1 address=$2 dir="$LAB_DIR/smbd"
  mkdir -p "$dir"/{lock,state,cache,private,pid,ncalrpc,share}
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
  read only = yes
CONF
  cp /etc/passwd "$dir/passwd"
  cp /etc/group "$dir/group"
  echo "$LAB_SMB_USER:x:64000:64000:Ostrel lab:/nonexistent:/usr/sbin/nologin" >>"$dir/passwd"
  echo "$LAB_SMB_USER:x:64000:" >>"$dir/group"
  # The lab's password reaches smbpasswd on its standard input only.
  lab_start "$host" smbd env LAB_SMB_DIR="$dir" LAB_SMB_USER="$LAB_SMB_USER" \
    LAB_SMB_PASSWORD="$LAB_SMB_PASSWORD" unshare -m bash -c '
    set -e
    mount --bind "$LAB_SMB_DIR/passwd" /etc/passwd
    mount --bind "$LAB_SMB_DIR/group" /etc/group
    printf "%s\n%s\n" "$LAB_SMB_PASSWORD" "$LAB_SMB_PASSWORD" |
      smbpasswd -c "$LAB_SMB_DIR/smb.conf" -s -a "$LAB_SMB_USER" >/dev/null
    unset LAB_SMB_PASSWORD
    exec smbd --foreground --debug-stdout -d 1 -s "$LAB_SMB_DIR/smb.conf"
  '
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
    smbhang)
      lab_start smbhang smb-hang socat "TCP-LISTEN:445,bind=$address,fork,reuseaddr" \
        SYSTEM:"sleep 3600"
      ;;
    esac
  done < <(lab_host_lines)
}
