# Run by the build (cmake/layers.cmake, vorlane_no_system_calls): fails when the library
# LIBRARY refers to a function that reaches the system. The names are those of the POSIX
# and C library calls for input and output, terminals, signals, processes, sleeps, sockets
# and the environment, and on Windows any import from a system library (__imp_). The C
# library's pure memory and string functions stay allowed.
#   cmake -DNM=nm -DLIBRARY=libcodec.a -DLAYER=codec -DSTAMP=file -P no_system_calls.cmake
cmake_minimum_required(VERSION 3.20)
set(system_calls
  read write pread pwrite readv writev open open64 openat creat close lseek lseek64 dup dup2 pipe
  poll ppoll select pselect epoll_wait ioctl fcntl fcntl64 fsync fdatasync ftruncate
  stat fstat lstat stat64 fstat64 lstat64 unlink rename mkdir rmdir
  tcgetattr tcsetattr cfmakeraw isatty ttyname
  signal sigaction sigprocmask pthread_sigmask kill raise alarm
  fork vfork execve execvp waitpid system popen
  socket accept connect bind listen send recv sendmsg recvmsg shutdown
  nanosleep clock_nanosleep usleep sleep
  fopen fdopen fclose fread fwrite fflush fputs fputc putchar puts printf fprintf vfprintf
  _read _write _open _close _lseek
  getenv secure_getenv _wgetenv)
execute_process(COMMAND ${NM} -u ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${LAYER}: ${NM} could not list ${LIBRARY}")
endif()
string(REGEX MATCHALL "U [^\n]+" undefined "${listing}")
set(found)
foreach(entry ${undefined})
  string(REGEX REPLACE "^U " "" symbol "${entry}")
  # A versioned name (write@GLIBC_2.2.5) is the name before the version.
  string(REGEX REPLACE "@.*" "" symbol "${symbol}")
  if(symbol IN_LIST system_calls OR symbol MATCHES "^__imp_")
    list(APPEND found ${symbol})
  endif()
endforeach()
if(found)
  list(REMOVE_DUPLICATES found)
  list(JOIN found ", " names)
  message(FATAL_ERROR "${LAYER} makes system calls (${names}): the ${LAYER} works on bytes alone; "
                      "the calls belong to the terminal layer above it")
endif()
file(TOUCH ${STAMP})
