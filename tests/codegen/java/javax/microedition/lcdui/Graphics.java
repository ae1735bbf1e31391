// Stand-in for the MIDP drawing surface; the generated code only passes it on.
package javax.microedition.lcdui;

/** A drawing surface without any drawing. */
public class Graphics {
}
