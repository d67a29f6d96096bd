# cmake -DOUT=file -DPARTS=a;b;c -P JoinScene.cmake: writes the parts one after another into OUT.
set(joined "")
foreach(part IN LISTS PARTS)
  file(READ ${part} text)
  string(APPEND joined "${text}")
endforeach()
file(WRITE ${OUT}.part "${joined}")
file(RENAME ${OUT}.part ${OUT})
