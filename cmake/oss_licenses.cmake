# The licence list of the About screen: one entry per Debian package whose libraries or headers the
# program is built with, made at configure time from the package database (name, version, short
# description, maintainer, homepage, dependencies) and the package's copyright file as its licence
# text. Where there is no package database (a Windows build) the list is empty.
#
# sonorell_oss_licenses(<output .cpp> <target or file>...)

# The text as the body of a C++ string literal, split into one literal per line.
function(sonorell_cpp_literal text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "\n" "\\n\"\n        \"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The library files and headers a target or file stands for.
function(sonorell_files_of item out)
  set(files "")
  if(TARGET ${item})
    get_target_property(type ${item} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(configurations ${item} IMPORTED_CONFIGURATIONS)
      set(suffixes "")
      foreach(configuration ${configurations})
        list(APPEND suffixes "_${configuration}")
      endforeach()
      foreach(suffix "" ${suffixes} _RELEASE _RELWITHDEBINFO _NOCONFIG _DEBUG)
        get_target_property(location ${item} IMPORTED_LOCATION${suffix})
        if(location)
          list(APPEND files "${location}")
          break()
        endif()
      endforeach()
    endif()
  elseif(EXISTS "${item}")
    list(APPEND files "${item}")
  endif()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

function(sonorell_oss_licenses output)
  set(packages "")
  find_program(SONORELL_DPKG dpkg)
  find_program(SONORELL_DPKG_QUERY dpkg-query)
  if(SONORELL_DPKG AND SONORELL_DPKG_QUERY)
    set(files "")
    foreach(item ${ARGN})
      sonorell_files_of("${item}" item_files)
      foreach(file ${item_files})
        file(REAL_PATH "${file}" real)
        list(APPEND files "${real}")
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES files)
    foreach(file ${files})
      execute_process(COMMAND ${SONORELL_DPKG} -S "${file}" OUTPUT_VARIABLE owner ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
      # "libfoo1:amd64: /usr/lib/...": the first package named.
      if(owner MATCHES "^([^:, ]+)")
        list(APPEND packages "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES packages)
  endif()

  set(entries "")
  foreach(package ${packages})
    execute_process(COMMAND ${SONORELL_DPKG_QUERY} -W
      "-f=\${Version}\n\${binary:Summary}\n\${Homepage}\n\${Maintainer}\n\${Depends}" ${package}
      OUTPUT_VARIABLE facts ERROR_QUIET)
    # Lines, not a CMake list: the texts may hold semicolons.
    string(REPLACE ";" "\\;" facts "${facts}")
    string(REPLACE "\n" ";" facts "${facts}")
    list(LENGTH facts count)
    if(count LESS 5)
      continue()
    endif()
    list(GET facts 0 version)
    list(GET facts 1 summary)
    list(GET facts 2 homepage)
    list(GET facts 3 maintainer)
    list(GET facts 4 depends)
    set(refs "")
    string(REGEX REPLACE "\\([^)]*\\)" "" depends "${depends}")
    string(REGEX REPLACE "[,|]" ";" depends "${depends}")
    foreach(dependency ${depends})
      string(STRIP "${dependency}" dependency)
      string(REGEX REPLACE ":any$" "" dependency "${dependency}")
      if(dependency)
        string(APPEND refs "PackageRef { QStringLiteral(\"${dependency}\") }, ")
      endif()
    endforeach()
    set(licence "")
    if(EXISTS "/usr/share/doc/${package}/copyright")
      file(READ "/usr/share/doc/${package}/copyright" licence)
    endif()
    foreach(field package summary homepage maintainer version licence)
      sonorell_cpp_literal("${${field}}" ${field}_literal)
    endforeach()
    string(APPEND entries "    Package {
        .name = QString::fromUtf8(${package_literal}),
        .description = QString::fromUtf8(${summary_literal}),
        .authors = { QString::fromUtf8(${maintainer_literal}) },
        .isMarkdown = false,
        .isSdk = false,
        .dependencies = { ${refs}},
        .devDependencies = {},
        .homepage = QString::fromUtf8(${homepage_literal}),
        .repository = QString(),
        .version = QString::fromUtf8(${version_literal}),
        .license = QString::fromUtf8(${licence_literal}),
    },
")
  endforeach()

  set(source "// Generated at configure time from the package database; do not edit.
#include \"features/drawer/utils/oss_licenses.h\"

namespace sonorell {

const std::vector<Package>& ossLicenses()
{
    static const std::vector<Package> packages {
${entries}    };
    return packages;
}

} // namespace sonorell
")
  # Rewritten only when it changed, so that a configure does not rebuild it.
  file(WRITE "${output}.tmp" "${source}")
  configure_file("${output}.tmp" "${output}" COPYONLY)
endfunction()
