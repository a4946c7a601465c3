# Sourced by lab.sh at the end of lab_up when LAB_WITH_AD=1 (provisioning takes seconds, so
# only the directory test asks for it): a Samba AD domain controller dc1.ad.lab.test on the host
# addc, with TLS (Samba's own CA, which the test trusts by file), and LAB_AD_COMPUTERS computer
# objects added over LDAP. Sets LAB_AD_CA, LAB_AD_PASSWORD.

lab_role_addc() {
  if ! command -v samba-tool >/dev/null || ! command -v samba >/dev/null; then
    echo "lab: samba-tool or samba is missing (run tools/setup): no domain controller" >&2
    return 1
  fi
  local dir="$LAB_DIR/addc"
  LAB_AD_PASSWORD="Lab-Admin-$RANDOM-Pw1"
  export LAB_AD_PASSWORD LAB_AD_CA="$dir/private/tls/ca.pem"
  mkdir -p "$dir"
  lab_exec addc samba-tool domain provision --realm=AD.LAB.TEST --domain=ADLAB \
    --server-role=dc --dns-backend=SAMBA_INTERNAL --adminpass="$LAB_AD_PASSWORD" \
    --host-name=dc1 --host-ip=192.0.2.40 --targetdir="$dir" \
    --option="interfaces = 192.0.2.40/24" --option="bind interfaces only = yes" \
    --option="dns forwarder = 192.0.2.13" >"$LAB_DIR/addc-provision.log" 2>&1 || {
    echo "lab: provisioning the domain controller failed (see $LAB_DIR/addc-provision.log)" >&2
    return 1
  }
  lab_start addc samba samba -i -M single -s "$dir/etc/smb.conf"
  # The scanner reaches the controller by the name its certificate carries.
  echo "192.0.2.40 dc1.ad.lab.test dc1" >"/etc/netns/$(lab_ns scanner)/hosts"
  # The controller's DNS (which forwards the lab's other names) serves the domain's SRV records.
  printf 'nameserver 192.0.2.40\noptions timeout:1 attempts:2\n' \
    >"/etc/netns/$(lab_ns scanner)/resolv.conf"
  lab_wait_for 60 test -s "$LAB_AD_CA" || { echo "lab: no TLS CA from samba" >&2; return 1; }
  local count=${LAB_AD_COMPUTERS:-300} i ldif="$dir/computers.ldif"
  : >"$ldif"
  for i in $(seq -w 1 "$count"); do
    printf 'dn: CN=LABWS%s,CN=Computers,DC=ad,DC=lab,DC=test\nobjectClass: computer\nsAMAccountName: LABWS%s$\nuserAccountControl: 4096\ndescription: Lab workstation %s\noperatingSystem: Windows 10 Pro\n\n' \
      "$i" "$i" "$i" >>"$ldif"
  done
  lab_wait_for 60 ip netns exec "$(lab_ns scanner)" env LDAPTLS_CACERT="$LAB_AD_CA" \
    ldapsearch -x -ZZ -H ldap://dc1.ad.lab.test -D Administrator@ad.lab.test \
    -w "$LAB_AD_PASSWORD" -b DC=ad,DC=lab,DC=test -s base dn ||
    { echo "lab: the domain controller does not answer LDAP" >&2; return 1; }
  ip netns exec "$(lab_ns scanner)" env LDAPTLS_CACERT="$LAB_AD_CA" ldapadd -x -ZZ \
    -H ldap://dc1.ad.lab.test -D Administrator@ad.lab.test -w "$LAB_AD_PASSWORD" \
    -f "$ldif" >"$LAB_DIR/addc-ldapadd.log" 2>&1 ||
    { echo "lab: adding the computer objects failed" >&2; return 1; }
}

if [ "${LAB_WITH_AD:-0}" = 1 ]; then
  lab_role_addc || LAB_AD_FAILED=1
fi
