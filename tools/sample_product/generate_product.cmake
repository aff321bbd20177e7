# cmake -DOUTPUT_DIR=<dir> -P generate_product.cmake
# Writes the sample product's files into OUTPUT_DIR. Each file's bytes follow
# from its name and size alone, so every build writes the same files, and no
# two files share their contents (tests can tell which source landed where).
include(${CMAKE_CURRENT_LIST_DIR}/product_files.cmake)
if(NOT OUTPUT_DIR)
  message(FATAL_ERROR "OUTPUT_DIR is not set")
endif()

set(files ${QUILLON_SAMPLE_PRODUCT_FILES})
list(LENGTH files length)
math(EXPR last "${length} - 1")
file(MAKE_DIRECTORY ${OUTPUT_DIR})
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET files ${i} name)
  list(GET files ${j} size)
  string(SHA256 digest "${name}")
  # A 64-line block of text that names the file, repeated up to the size.
  set(block "")
  foreach(line RANGE 0 63)
    string(SUBSTRING "${digest}" ${line} 1 nibble)
    string(APPEND block "${name} ${line} ${nibble}${digest} Quillon sample product data\r\n")
  endforeach()
  string(LENGTH "${block}" block_length)
  math(EXPR repeats "${size} / ${block_length} + 1")
  string(REPEAT "${block}" ${repeats} content)
  set(content "Quillon sample product file ${name}, ${size} bytes\r\n${content}")
  string(SUBSTRING "${content}" 0 ${size} content)
  file(WRITE ${OUTPUT_DIR}/${name} "${content}")
endforeach()
