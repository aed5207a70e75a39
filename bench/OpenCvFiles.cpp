// The peer of bmplab-cli in scripts/bench.sh's file-to-file table: OpenCV
// reading a picture file, doing the same kind of work, and writing the
// result as a 24-bit picture file.
//   opencv_files OPERATION INPUT OUTPUT
// OPERATION: gray, brightness, negative, lpf, rotate (45 degrees), contrast.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

cv::Mat Gray(const cv::Mat& picture)
{
    cv::Mat gray, result;
    cv::cvtColor(picture, gray, cv::COLOR_BGR2GRAY);
    cv::cvtColor(gray, result, cv::COLOR_GRAY2BGR);
    return result;
}

// A turn by 45 degrees onto a white picture that holds all of it.
cv::Mat Rotate45(const cv::Mat& picture)
{
    const cv::Point2f centre(picture.cols / 2.0f, picture.rows / 2.0f);
    cv::Mat turn = cv::getRotationMatrix2D(centre, 45, 1.0);
    const cv::Rect2f bounds = cv::RotatedRect(centre, picture.size(), 45).boundingRect2f();
    turn.at<double>(0, 2) += bounds.width / 2.0 - centre.x;
    turn.at<double>(1, 2) += bounds.height / 2.0 - centre.y;
    cv::Mat result;
    cv::warpAffine(picture, result, turn, bounds.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT,
                   cv::Scalar(255, 255, 255));
    return result;
}

// Each channel stretched to the full range.
cv::Mat Contrast(const cv::Mat& picture)
{
    std::vector<cv::Mat> channels;
    cv::split(picture, channels);
    for (cv::Mat& channel : channels)
        cv::normalize(channel, channel, 0, 255, cv::NORM_MINMAX);
    cv::Mat result;
    cv::merge(channels, result);
    return result;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: opencv_files OPERATION INPUT OUTPUT\n");
        return 2;
    }
    const std::string operation = argv[1];
    cv::Mat picture = cv::imread(argv[2], cv::IMREAD_COLOR);
    if (picture.empty()) {
        std::fprintf(stderr, "opencv_files: cannot read %s\n", argv[2]);
        return 1;
    }
    cv::Mat result;
    if (operation == "gray")
        result = Gray(picture);
    else if (operation == "brightness")
        result = picture + cv::Scalar(100, 100, 100);
    else if (operation == "negative")
        cv::bitwise_not(picture, result);
    else if (operation == "lpf")
        cv::blur(picture, result, cv::Size(3, 3), cv::Point(-1, -1), cv::BORDER_CONSTANT);
    else if (operation == "rotate")
        result = Rotate45(picture);
    else if (operation == "contrast")
        result = Contrast(picture);
    else {
        std::fprintf(stderr, "opencv_files: unknown operation %s\n", argv[1]);
        return 2;
    }
    if (!cv::imwrite(argv[3], result)) {
        std::fprintf(stderr, "opencv_files: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
