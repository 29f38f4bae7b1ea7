# Core tests of the link area.
list(APPEND CORE_TEST_SOURCES
  core/link/frames_test.cpp
  core/link/link_test.cpp
  core/link/sensor_test.cpp
  core/link/runner_test.cpp
  core/link/upload_progress_test.cpp
)
