# The JPEG coding uses the IJG library (version 6 interface).
target_link_libraries(pr_images PUBLIC jpeg)
