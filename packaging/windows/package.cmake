# Makes the Windows package folder, its zip and its installer:
#   cmake -DPROGRAMS=DIR -DDATA=tiempora.dta -DSAMPLE=sample.txt -DREADME=README.txt
#         -DVERSION=X.Y.Z -DSTAGE=DIR -DOUT=DIR -P package.cmake
# PROGRAMS holds the programs built for Windows (ardel.exe among them once the
# menu program is built). STAGE is a scratch folder. OUT gets the files,
# tiempora-windows.zip (the files in a folder tiempora\) and tiempora.msi,
# made with wixl:
# installed in Program Files\Tiempora with a Start-menu entry that starts the
# menu program (the viewer while there is none) in that folder.
cmake_minimum_required(VERSION 3.20)
file(GLOB programs RELATIVE ${PROGRAMS} ${PROGRAMS}/*.exe)
list(SORT programs)
set(files ${programs} tiempora.dta sample.txt README.txt)
file(REMOVE_RECURSE ${STAGE} ${OUT})
file(MAKE_DIRECTORY ${STAGE}/tiempora ${OUT})
foreach(program ${programs})
  file(COPY ${PROGRAMS}/${program} DESTINATION ${STAGE}/tiempora)
endforeach()
file(COPY_FILE ${DATA} ${STAGE}/tiempora/tiempora.dta)
file(COPY_FILE ${SAMPLE} ${STAGE}/tiempora/sample.txt)
# Windows's own editors want CR LF.
file(READ ${README} readme)
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${STAGE}/tiempora/README.txt "${readme}")

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT}/tiempora-windows.zip --format=zip --mtime=2000-01-01 tiempora
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not make tiempora-windows.zip")
endif()

if("ardel.exe" IN_LIST programs)
  set(shortcut_target ardel.exe)
else()
  set(shortcut_target tiempora.exe)
endif()
set(file_entries "")
foreach(name ${files})
  string(MAKE_C_IDENTIFIER "${name}" id)
  string(APPEND file_entries "            <File Id=\"${id}\" Name=\"${name}\" Source=\"tiempora/${name}\"/>\n")
endforeach()
file(WRITE ${STAGE}/tiempora.wxs "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">
  <Product Id=\"*\" Name=\"Tiempora\" Language=\"1033\" Version=\"${VERSION}\" Manufacturer=\"Tiempora\"
           UpgradeCode=\"6F2A4C1E-9B57-4D2E-8C3A-5E7B1D904A61\">
    <Package InstallerVersion=\"200\" Compressed=\"yes\" InstallScope=\"perMachine\"
             Description=\"The Spanish tenses viewer and its text pager\"/>
    <Media Id=\"1\" Cabinet=\"tiempora.cab\" EmbedCab=\"yes\"/>
    <MajorUpgrade DowngradeErrorMessage=\"A newer Tiempora is installed.\"/>
    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">
      <Directory Id=\"ProgramFiles64Folder\">
        <Directory Id=\"INSTALLDIR\" Name=\"Tiempora\">
          <Component Id=\"PackageFiles\" Guid=\"3C9E2B7A-1D4F-4A6B-9E8C-2F5D7A1B3C40\" Win64=\"yes\">
${file_entries}          </Component>
        </Directory>
      </Directory>
      <Directory Id=\"ProgramMenuFolder\">
        <Component Id=\"StartMenuEntry\" Guid=\"8B1D5E3F-7A2C-4E9B-A6D1-4C8F2E7B9A15\" Win64=\"yes\">
          <Shortcut Id=\"StartMenuShortcut\" Name=\"Tiempora\" Description=\"Spanish tenses\"
                    Target=\"[INSTALLDIR]${shortcut_target}\" WorkingDirectory=\"INSTALLDIR\"/>
          <RegistryValue Root=\"HKLM\" Key=\"Software\\Tiempora\" Name=\"StartMenuEntry\" Type=\"integer\" Value=\"1\"
                         KeyPath=\"yes\"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id=\"Complete\" Level=\"1\">
      <ComponentRef Id=\"PackageFiles\"/>
      <ComponentRef Id=\"StartMenuEntry\"/>
    </Feature>
  </Product>
</Wix>
")
execute_process(COMMAND wixl -a x64 -o ${OUT}/tiempora.msi tiempora.wxs WORKING_DIRECTORY ${STAGE}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "wixl could not make tiempora.msi")
endif()
# OUT holds the files too, as the zip's folder does.
foreach(name ${files})
  file(COPY ${STAGE}/tiempora/${name} DESTINATION ${OUT})
endforeach()
