// Stand-in for the MIDP image: only what the generated level class touches.
package javax.microedition.lcdui;

import java.io.IOException;

/** An image resource; loading one that is not there fails as on the device. */
public class Image {
    private Image() {}

    public static Image createImage(String name) throws IOException {
        if (Image.class.getResource(name) == null)
            throw new IOException("no resource " + name);
        return new Image();
    }
}
