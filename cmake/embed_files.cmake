# Writes a C++ source that embeds files as byte arrays, at build time.
#   cmake -DOUT=file.cpp -DNAMESPACE=ns -DENTRIES="Symbol=path;Symbol2=path2" -P embed_files.cmake
# Each entry gives `extern const unsigned char Symbol[]` and `extern const size_t SymbolSize`.
set(text "// Generated from ${ENTRIES} at build time by cmake/embed_files.cmake.\n#include <cstddef>\n\nnamespace ${NAMESPACE} {\n")
foreach(entry IN LISTS ENTRIES)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 symbol)
  list(GET pair 1 path)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND text "\nextern const unsigned char ${symbol}[] = {\n${bytes}\n};\nextern const size_t ${symbol}Size = sizeof(${symbol});\n")
endforeach()
string(APPEND text "\n}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
