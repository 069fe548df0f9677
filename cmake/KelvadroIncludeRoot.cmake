# A library's include root shows its own folder only: a folder in the build tree holding one
# link <folder> -> the source folder. Includes keep their repository path ("client/data/x.h"),
# yet a target finds only the folders of itself and of the libraries it links, so an include
# against the order of the layers does not compile.
function(kelvadro_include_root target folder)
  string(REPLACE "/" "_" name ${folder})
  set(root ${PROJECT_BINARY_DIR}/include_roots/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
