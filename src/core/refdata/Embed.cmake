# Packs each reference table of data/ into an "OSTDATA" container (7-byte prefix + zlib stream at
# maximum compression) and compiles it into ostrel_core. FindDataResource looks them up by name.
set(OSTREL_DATA_DIR "${PROJECT_SOURCE_DIR}/data")
set(OSTREL_EMBED_DIR "${CMAKE_CURRENT_BINARY_DIR}/generated/refdata")
file(MAKE_DIRECTORY "${OSTREL_EMBED_DIR}")

# resource name, then the table file under data/
set(OSTREL_DATA_RESOURCES
  IEEEOUI ieee-oui.txt
  PN port-names.txt
  SNMPEN snmp-enterprises.txt)

while(OSTREL_DATA_RESOURCES)
  list(POP_FRONT OSTREL_DATA_RESOURCES name file)
  set(input "${OSTREL_DATA_DIR}/${file}")
  set(output "${OSTREL_EMBED_DIR}/Resource${name}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ostrel_pack "${input}" "kResource${name}" "${output}"
    DEPENDS ostrel_pack "${input}"
    COMMENT "Packing reference table ${name} from data/${file}"
    VERBATIM)
  target_sources(ostrel_core PRIVATE "${output}")
endwhile()
