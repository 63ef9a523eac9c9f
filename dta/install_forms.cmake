# Installs the English forms as a configuration file the user may edit,
# PREFIX/etc/tiempora/tiempora.dta (/etc/tiempora/tiempora.dta for the prefix
# /usr), and links the package folder's tiempora.dta to it, where the viewer
# reads it. A copy already there that differs from the shipped one is the
# user's: it is kept, and the shipped one goes beside it as tiempora.dta.new.
# Run by cmake --install with FORMS (the built file) and PACKAGE_FOLDER set;
# file(INSTALL) puts DESTDIR in front of its destination itself.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(etc_dir /etc/tiempora)
else()
  set(etc_dir ${CMAKE_INSTALL_PREFIX}/etc/tiempora)
endif()
set(package_dir ${CMAKE_INSTALL_PREFIX}/${PACKAGE_FOLDER})
set(config $ENV{DESTDIR}${etc_dir}/tiempora.dta)

file(MAKE_DIRECTORY $ENV{DESTDIR}${etc_dir} $ENV{DESTDIR}${package_dir})
if(EXISTS ${config})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FORMS} ${config} RESULT_VARIABLE differs)
else()
  set(differs 0)
endif()
if(differs)
  message(STATUS "Keeping the edited ${config}; the shipped forms are in ${config}.new")
  file(INSTALL ${FORMS} DESTINATION ${etc_dir} RENAME tiempora.dta.new PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
else()
  file(INSTALL ${FORMS} DESTINATION ${etc_dir} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

# Inside the prefix the link is relative, so a staged tree (DESTDIR) holds a
# working one; to /etc, another top-level folder, it is absolute.
string(FIND "${etc_dir}/" "${CMAKE_INSTALL_PREFIX}/" at)
if(at EQUAL 0)
  file(RELATIVE_PATH target ${package_dir} ${etc_dir}/tiempora.dta)
else()
  set(target ${etc_dir}/tiempora.dta)
endif()
message(STATUS "Installing: $ENV{DESTDIR}${package_dir}/tiempora.dta -> ${target}")
file(REMOVE $ENV{DESTDIR}${package_dir}/tiempora.dta)
file(CREATE_LINK ${target} $ENV{DESTDIR}${package_dir}/tiempora.dta SYMBOLIC)
