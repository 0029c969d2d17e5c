# Writes the site's service worker from its template: the list of the
# files it keeps for offline use and a version that changes with any of
# them, so that a new build replaces what browsers have kept.
#
#   cmake -DSITE_DIR=... -DTEMPLATE=... -DMANIFESTS=a.webmanifest,b.webmanifest -P web_service_worker.cmake

string(REPLACE "," ";" manifests "${MANIFESTS}")
set(site_files index.html index.js index.wasm ${manifests} icon-192.png icon-512.png)
set(digests "")
set(VELDAMOR_SITE_FILES "")
foreach(file IN LISTS site_files)
  if(NOT EXISTS "${SITE_DIR}/${file}")
    message(FATAL_ERROR "${SITE_DIR}/${file} is missing: the service worker would keep an incomplete site")
  endif()
  file(SHA256 "${SITE_DIR}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  if(VELDAMOR_SITE_FILES)
    string(APPEND VELDAMOR_SITE_FILES ", ")
  endif()
  string(APPEND VELDAMOR_SITE_FILES "'${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 VELDAMOR_SITE_VERSION)
configure_file("${TEMPLATE}" "${SITE_DIR}/service-worker.js" @ONLY)
